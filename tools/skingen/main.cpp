// skingen OUTDIR [LAYOUT]: writes the skin packs of the install folder into OUTDIR, the same bytes on
// every run: "Icons.kmf" (the controls' skin parts, the panels' image buttons and marks) and
// "System.kmf" (the pictures the GUI and the screen overlays draw with Direct3D, and the cursors).
// With LAYOUT (the layout text's name without ".txt") it also paints the layout's pictures into
// OUTDIR/Layout: "Layout.bmp", "EpicMode.bmp" and the region cache "Layout.rgn". A picture is added
// with one line in Pictures().

#include "tools/packtool/PackWriter.h"
#include "tools/scenerygen/WholeFile.h"
#include "tools/skingen/LayoutPictures.h"
#include "tools/skingen/OverlayParts.h"
#include "tools/skingen/SkinParts.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Pure green: the cursors' transparent colour.
const skin::Rgba kCursorKey {0.0f, 1.0f, 0.0f, 1.0f};

struct Picture {
    const char* pack; // the pack's file stem, also its header name
    const char* entry;
    std::function<std::string()> encode;
};

std::vector<Picture> Pictures()
{
    using namespace skin;
    const auto tga = [](Canvas (*make)()) { return [make] { return make().EncodeTga(); }; };
    return {
        {"Icons", "Button.tga", tga(MakeButton)},
        {"Icons", "CheckBox.tga", tga(MakeCheckBox)},
        {"Icons", "Check.tga", tga(MakeCheck)},
        {"Icons", "SLTrack.tga", tga(MakeSliderTrack)},
        {"Icons", "SLThumb.tga", tga(MakeSliderThumb)},
        {"Icons", "SBUp.bmp", [] { return MakeScrollButton(true).EncodeBmp(palette::kDeep); }},
        {"Icons", "SBDw.bmp", [] { return MakeScrollButton(false).EncodeBmp(palette::kDeep); }},
        {"Icons", "SBTrack.tga", tga(MakeScrollTrack)},
        {"Icons", "SBThumb.tga", tga(MakeScrollThumb)},
        {"Icons", "Combo.tga", tga(MakeCombo)},
        {"Icons", "MNote.tga", tga(MakeNoteMark)},
        {"Icons", "SF.tga", tga(MakeShownMark)},
        {"Icons", "FCLR.tga", [] { return MakeIconButton(Glyph::KeepOne).EncodeTga(); }},
        {"Icons", "FALL.tga", [] { return MakeIconButton(Glyph::AllSpecies).EncodeTga(); }},
        {"Icons", "FPLR.tga", [] { return MakeIconButton(Glyph::OwnTank).EncodeTga(); }},
        {"Icons", "FLST.tga", tga(MakeListOption)},
        {"Icons", "XC.tga", tga(MakeCloseCross)},
        {"Icons", "HSL.tga", tga(MakeColourWheel)},
        {"Icons", "MFILE.tga", [] { return MakeIconButton(Glyph::AddFiles).EncodeTga(); }},
        {"Icons", "MLIST.tga", [] { return MakeIconButton(Glyph::ImportList).EncodeTga(); }},
        {"Icons", "MDEL.tga", [] { return MakeIconButton(Glyph::Delete).EncodeTga(); }},
        {"Icons", "MCLR.tga", [] { return MakeIconButton(Glyph::Clear).EncodeTga(); }},
        {"Icons", "MRept.tga", [] { return MakeIconButton(Glyph::Repeat).EncodeTga(); }},
        {"Icons", "MRAND.tga", [] { return MakeIconButton(Glyph::Random).EncodeTga(); }},
        {"Icons", "MSAVE.tga", [] { return MakeIconButton(Glyph::Save).EncodeTga(); }},
        {"Icons", "MVOL.tga", [] { return MakeIconButton(Glyph::Volume).EncodeTga(); }},
        {"Icons", "MMUTE.tga", [] { return MakeIconButton(Glyph::Pause).EncodeTga(); }},
        {"Icons", "QH.bmp",
            [] {
                return MakeCreditsPicture().EncodeBmp(Rgba {0, 0, 0, 1});
            }},
        {"System", "PopHint.tga", tga(MakeHintBox)},
        {"System", "ToolBar.tga", tga(MakeToolBar)},
        {"System", "TT.tga", tga(MakeTooltips)},
        {"System", "F1.tga", tga(MakeHelpPage)},
        {"System", "Book.tga", tga(MakeBook)},
        {"System", "Logo.tga", tga(MakeLogo)},
        {"System", "Brinewave_Link.png", [] { return MakeCornerName().EncodePng(); }},
        {"System", "Cursor0.bmp", [] { return MakeCursor(0).EncodeKeyedBmp(palette::kDeep, kCursorKey); }},
        {"System", "Cursor1.bmp", [] { return MakeCursor(1).EncodeKeyedBmp(palette::kDeep, kCursorKey); }},
        {"System", "Cursor2.bmp", [] { return MakeCursor(2).EncodeKeyedBmp(palette::kDeep, kCursorKey); }},
        {"System", "Cursor3.bmp", [] { return MakeCursor(3).EncodeKeyedBmp(palette::kDeep, kCursorKey); }},
    };
}

// How each pack is stored: the readers meet deflated and raw chunks and both directory forms.
struct PackForm {
    const char* pack;
    packtool::EntryForm entries;
    bool deflateDirectory;
};
const PackForm kForms[] = {
    {"Icons", packtool::EntryForm::Deflated, true},
    {"System", packtool::EntryForm::RawPacked, false},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3 || argv[1][0] == '\0' || (argc == 3 && argv[2][0] == '\0')) {
        std::fprintf(stderr, "usage: skingen OUTDIR [LAYOUT]\n");
        return 2;
    }
    // The layout is read first: a layout that cannot be painted leaves nothing written.
    skin::LayoutPictures layout;
    std::string layoutError;
    if (argc == 3 && !skin::PaintLayout(argv[2], &layout, &layoutError)) {
        std::fprintf(stderr, "skingen: %s\n", layoutError.c_str());
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "skingen: cannot make the folder %s\n", folder.string().c_str());
        return 1;
    }
    const std::vector<Picture> pictures = Pictures();
    for (const PackForm& form : kForms) {
        std::vector<packtool::PackInput> entries;
        for (const Picture& picture : pictures) {
            if (std::string(picture.pack) != form.pack)
                continue;
            const std::string bytes = picture.encode();
            entries.push_back(
                {picture.entry, std::vector<uint8_t>(bytes.begin(), bytes.end()), form.entries});
        }
        std::vector<uint8_t> pack;
        std::string error;
        if (!packtool::BuildPack(form.pack, entries, form.deflateDirectory, &pack, &error)
            || !scenery::WriteWhole(folder / (std::string(form.pack) + ".kmf"), pack, &error)) {
            std::fprintf(stderr, "skingen: %s\n", error.c_str());
            return 1;
        }
    }
    if (argc == 3) {
        std::string error;
        const std::filesystem::path layoutFolder = folder / "Layout";
        std::filesystem::create_directories(layoutFolder, ec);
        if (!scenery::WriteWhole(layoutFolder / "Layout.bmp", skin::EncodeLayoutBmp(layout), &error)
            || !scenery::WriteWhole(layoutFolder / "EpicMode.bmp", skin::EncodeEpicModeBmp(layout), &error)
            || !scenery::WriteWhole(layoutFolder / "Layout.rgn", skin::EncodeRegionCache(layout), &error)) {
            std::fprintf(stderr, "skingen: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
