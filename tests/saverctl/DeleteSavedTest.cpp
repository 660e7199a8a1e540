// "DeleteSaved": the data folder goes with everything in it, and nothing else does: not what its
// links point at, not the documents folder around it, not when the data folder cannot be named.

#include "tests/saverctl/SaverCtlRun.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;
using saverctltest::RunSaverCtl;

namespace {

class DeleteSaved : public ::testing::Test {
protected:
    void SetUp() override
    {
        documents = tmtest::TestHome() + "/Documents";
        data = documents + "/Brinewave Tidemere";
        fs::remove_all(data);
        tmtest::WriteFile(documents + "/Letter.txt", "keep");
        tmtest::WriteFile(documents + "/Brinewave Tidemere Old/UserSet", "keep");
    }
    void TearDown() override { fs::remove_all(data); }

    // What lives next to the data folder is untouched.
    void ExpectNeighboursKept()
    {
        EXPECT_TRUE(fs::exists(documents + "/Letter.txt"));
        EXPECT_TRUE(fs::exists(documents + "/Brinewave Tidemere Old/UserSet"));
    }

    std::string documents;
    std::string data;
    tmtest::TempDir outside;
};

TEST_F(DeleteSaved, RemovesTheDataFolderButNeverWhatItsLinksPointAt)
{
    tmtest::WriteFile(data + "/UserSet", std::string(1576, '\0'));
    tmtest::WriteFile(data + "/Musics.txt", "a.mp3\n");
    tmtest::WriteFile(data + "/Saved/Deeper/Notes", "x");
    tmtest::WriteFile(data + "/ReadOnly", "x");
    chmod((data + "/ReadOnly").c_str(), 0444);
    tmtest::WriteFile(outside.file("Photos/Holiday.jpg"), "precious");
    tmtest::WriteFile(outside.file("Single.txt"), "precious");
    fs::create_directory_symlink(outside.file("Photos"), data + "/Photos");
    fs::create_symlink(outside.file("Single.txt"), data + "/Single.txt");
    fs::create_symlink(outside.file("Gone"), data + "/Dangling");
    fs::create_directory_symlink(outside.file("Photos"), data + "/Saved/Deeper/Photos");

    EXPECT_EQ(RunSaverCtl({"DeleteSaved"}), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(data)));
    EXPECT_TRUE(fs::exists(outside.file("Photos/Holiday.jpg")));
    EXPECT_TRUE(fs::exists(outside.file("Single.txt")));
    ExpectNeighboursKept();
}

TEST_F(DeleteSaved, AMissingDataFolderIsMadeAndRemovedAgain)
{
    EXPECT_EQ(RunSaverCtl({"deletesaved"}), 0);
    EXPECT_FALSE(fs::exists(data));
    ExpectNeighboursKept();
}

TEST_F(DeleteSaved, ADataFolderThatIsALinkLosesOnlyTheLink)
{
    tmtest::WriteFile(outside.file("Elsewhere/UserSet"), "precious");
    fs::create_directory_symlink(outside.file("Elsewhere"), data);
    EXPECT_EQ(RunSaverCtl({"DeleteSaved"}), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(data)));
    EXPECT_TRUE(fs::exists(outside.file("Elsewhere/UserSet")));
    ExpectNeighboursKept();
}

TEST_F(DeleteSaved, EntriesThatCannotBeNamedSafelyStay)
{
    // A file whose name would climb out of the folder once joined to it, and a file so deep that
    // its path cannot be formed: both stay, and with them the folders on their way.
    tmtest::WriteFile(data + "/..\\Letter.txt", "odd");
    const std::string deep
        = data + "/" + std::string(100, 'x') + "/" + std::string(100, 'y') + "/" + std::string(100, 'z');
    tmtest::WriteFile(deep + "/Far", "far");
    tmtest::WriteFile(data + "/UserSet", "settings");

    EXPECT_EQ(RunSaverCtl({"DeleteSaved"}), 0);
    EXPECT_TRUE(fs::exists(data + "/..\\Letter.txt"));
    EXPECT_TRUE(fs::exists(deep + "/Far"));
    EXPECT_FALSE(fs::exists(data + "/UserSet")) << "the rest goes";
    ExpectNeighboursKept();
}

TEST_F(DeleteSaved, NothingIsDeletedWhenTheDataFolderCannotBeNamed)
{
    // Documents folders whose paths leave no room for the data folder, or are too long for any
    // path: the documents folder must never be taken for the data folder.
    for (size_t length : {245u, 300u}) {
        SCOPED_TRACE(length);
        tmtest::TempDir dir;
        std::string longDocuments = dir.path();
        while (longDocuments.size() < length)
            longDocuments += "/dddddddddd";
        tmtest::WriteFile(longDocuments + "/Thesis.txt", "precious");
        tmtest::WriteFile(dir.file("config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"" + longDocuments + "\"\n");

        EXPECT_EQ(RunSaverCtl({"DeleteSaved"}, {"XDG_CONFIG_HOME=" + dir.file("config")}), 0);
        EXPECT_TRUE(fs::exists(longDocuments + "/Thesis.txt"));
    }
    ExpectNeighboursKept();
}

} // namespace
