#pragma once
// The program's own template set of the attribute file (".att"): 22 templates in one text block,
// registered by the attribute parser before it opens a file, so that files need not define them.
// Locked data is packed without padding: FishAtt1 80 bytes, FishAtt2 160, BoxWaveControl 60,
// HingeControl 72, HingeControl1 120, MorphControl 40.

#include <unknwn.h>

#include <cstddef>

struct AttributeTemplates {
    // The block, text X format.
    static const char* Text();
    static size_t Size();

    static const GUID VRVector;
    static const GUID AnimationControl;
    static const GUID BString;
    static const GUID BStringList;
    static const GUID BStringList2;
    static const GUID FishAtt;
    static const GUID FishAtt1;
    static const GUID FishAtt2;
    static const GUID SubDeformer;
    static const GUID BoxWaveControl;
    static const GUID MorphControl;
    static const GUID HingeControl;
    static const GUID FishType;
    static const GUID GroupBox;
    static const GUID HingeControl1;
};
