/*
 * Holds the attribute file's 22 template definitions as one text-format X block, plus the
 * identifiers of fifteen of them. Text and Size hand the block over for registration, and the GUID
 * constants are compared with a node's type. Each constant must repeat the identifier written in
 * its template's header. Templates come after the ones their members are typed with: VRVector and
 * VRMatrix come before the controls and GroupBox, BString before the string lists, and SRTKey
 * before SRTKeys.
 */
#include "fishmodel/AttributeTemplates.h"

namespace {

// The templates in their order; "[...]" marks the ones that take any child object.
const char kText[] = R"(xof 0303txt 0032
// The templates of the fish attribute file.

template BoneBeenConverted_This_is_just_a_tag_by_qrtom {
 <089AAC43-6F64-4430-AF49-19AA36B7969A>
 [...]
}

template BoneBeenConverted_tag_v1 {
 <089AAC43-6F64-4430-AF49-19AA36B7969B>
 [...]
}

template BoneBeenConverted_Flag {
 <089AAC43-6F64-4430-AF49-19AA36B7969C>
 DWORD dwSavingFlag;
 [...]
}

template VRVector {
 <4FEC8778-1EEF-4a63-AEF1-2C8A6912DA4B>
 FLOAT x;
 FLOAT y;
 FLOAT z;
}

template VRMatrix {
 <BD07CE91-06BD-48a9-BE36-83ED9CFB8749>
 array FLOAT mat[16];
}

template SRTKey {
 <901B8348-B00A-4188-B8D9-01209DA657E2>
 DWORD dwTimeStamp;
 array FLOAT scale[3];
 array FLOAT rotation[4];
 array FLOAT position[3];
}

template SRTKeys {
 <901B8348-B00A-4188-B8D9-01209DA657E3>
 DWORD dwKeyCount;
 array SRTKey keys[dwKeyCount];
}

template AnimationControl {
 <414A4693-B008-4023-9215-EDE0EDA07237>
 [...]
}

template BString {
 <42AACB72-3E78-4c08-A305-5CB874D8BA73>
 DWORD dwCount;
 array CHAR fileList[dwCount];
}

template BStringList {
 <42AACB72-3E78-4c08-A305-5CB874D8BA74>
 DWORD dwCount;
 array BString stringList[dwCount];
}

template BStringList2 {
 <3E94D222-13F8-427c-8BCA-F4152BE7DD17>
 DWORD dwCount;
 array BString firstList[dwCount];
 array BString secondList[dwCount];
}

template FishAtt {
 <B5AB9E3E-A4B6-4886-AF5C-DD86BECF80C9>
 FLOAT fSchoolPower;
 FLOAT fNormalSpeed;
 FLOAT fMaxSpeed;
}

template FishAtt1 {
 <B5AB9E3E-A4B6-4886-AF5C-DD86BECF80C8>
 FLOAT fSchoolPower;
 FLOAT fNormalSpeed;
 FLOAT fMaxSpeed;
 FLOAT fNormalWaveSize;
 FLOAT fNormalFreq;
 FLOAT fElasticity;
 array CHAR bBool[4];
 array DWORD reserve[13];
}

template FishAtt2 {
 <B5AB9E3E-A4B6-4886-AF5C-DD86BECF80C7>
 array DWORD reserve[40];
}

template SubDeformer {
 <DEEC5A7D-D370-4f3c-A1BA-7BEE291AA274>
 [...]
}

template BoxWaveControl {
 <7EF90C33-8180-450a-9E05-FE08FA5CBDF1>
 FLOAT fSecondRatio;
 FLOAT fFalloffRatio;
 FLOAT fMainLength;
 FLOAT fWaveSize;
 FLOAT fSpeed;
 FLOAT fFreq;
 DWORD iMainAxie;
 DWORD iFalloffAxie;
 DWORD iWaveSizeAxie;
 VRVector min;
 VRVector max;
}

template MorphControl {
 <430F8B39-6E2E-47a4-AB79-CD610E64C9D9>
 FLOAT fFreq;
 DWORD dwStopPoint;
 FLOAT fStopTime;
 array CHAR bBool[4];
 array DWORD reserve[6];
}

template HingeControl {
 <B52742EE-5045-4878-803A-DEA02DABDB3D>
 FLOAT fWaveNumber;
 FLOAT fSpeed;
 FLOAT fUpFrom;
 FLOAT fUpTo;
 FLOAT fDownFrom;
 FLOAT fDownTo;
 DWORD iHingeAxis;
 FLOAT fSleepTime;
 FLOAT fInitPhase;
 VRVector min;
 VRVector max;
 VRVector vHingePoint;
}

template FishType {
 <BB27775F-B9A5-4323-8604-23682A40514B>
 DWORD Count;
}

template GroupBox {
 <DC1E7C36-5B50-425c-9FDA-3E9028CCAED0>
 VRMatrix matrix;
 BString boxName;
 [...]
}

template HingeControl1 {
 <B52742EE-5045-4878-803B-DEA02DABDB3D>
 FLOAT fWaveNumber;
 FLOAT fSpeed;
 FLOAT fUpFrom;
 FLOAT fUpTo;
 FLOAT fDownFrom;
 FLOAT fDownTo;
 DWORD iHingeAxis;
 FLOAT fStopTime;
 FLOAT fInitPhase;
 VRVector min;
 VRVector max;
 VRVector vHingePoint;
 DWORD iStopAt;
 array DWORD reserve[11];
}

template BinaryAnimationBlock {
 <B52742EE-5045-4878-803B-DEA02DABDB3E>
 DWORD Count;
 array DWORD mass[Count];
}
)";

} // namespace

// The block is a static array, so the pointer stays valid for the program's whole run and is the
// same on every call.
const char* AttributeTemplates::Text()
{
    return kText;
}

size_t AttributeTemplates::Size()
{
    // This leaves out the NUL the literal ends with; for a literal "ab", sizeof gives 3 and Size
    // gives 2.
    return sizeof(kText) - 1;
}

// Each constant is written out again from the header of its template in kText. Changing one
// without the other means objects of that template stop comparing equal to the constant.
const GUID AttributeTemplates::VRVector
    = {0x4FEC8778, 0x1EEF, 0x4A63, {0xAE, 0xF1, 0x2C, 0x8A, 0x69, 0x12, 0xDA, 0x4B}};
const GUID AttributeTemplates::AnimationControl
    = {0x414A4693, 0xB008, 0x4023, {0x92, 0x15, 0xED, 0xE0, 0xED, 0xA0, 0x72, 0x37}};
const GUID AttributeTemplates::BString
    = {0x42AACB72, 0x3E78, 0x4C08, {0xA3, 0x05, 0x5C, 0xB8, 0x74, 0xD8, 0xBA, 0x73}};
const GUID AttributeTemplates::BStringList
    = {0x42AACB72, 0x3E78, 0x4C08, {0xA3, 0x05, 0x5C, 0xB8, 0x74, 0xD8, 0xBA, 0x74}};
const GUID AttributeTemplates::BStringList2
    = {0x3E94D222, 0x13F8, 0x427C, {0x8B, 0xCA, 0xF4, 0x15, 0x2B, 0xE7, 0xDD, 0x17}};
// FishAtt holds only three floats, 12 bytes.
const GUID AttributeTemplates::FishAtt
    = {0xB5AB9E3E, 0xA4B6, 0x4886, {0xAF, 0x5C, 0xDD, 0x86, 0xBE, 0xCF, 0x80, 0xC9}};
// The size follows from the template: six floats (24), four chars (4) and thirteen DWORDs (52)
// make 80, which is AttributeBlock's short size.
const GUID AttributeTemplates::FishAtt1
    = {0xB5AB9E3E, 0xA4B6, 0x4886, {0xAF, 0x5C, 0xDD, 0x86, 0xBE, 0xCF, 0x80, 0xC8}};
// Forty DWORDs make 160 bytes, the whole AttributeBlock.
const GUID AttributeTemplates::FishAtt2
    = {0xB5AB9E3E, 0xA4B6, 0x4886, {0xAF, 0x5C, 0xDD, 0x86, 0xBE, 0xCF, 0x80, 0xC7}};
const GUID AttributeTemplates::SubDeformer
    = {0xDEEC5A7D, 0xD370, 0x4F3C, {0xA1, 0xBA, 0x7B, 0xEE, 0x29, 0x1A, 0xA2, 0x74}};
// Six floats (24), three DWORDs (12) and two VRVectors (24) make 60 bytes.
const GUID AttributeTemplates::BoxWaveControl
    = {0x7EF90C33, 0x8180, 0x450A, {0x9E, 0x05, 0xFE, 0x08, 0xFA, 0x5C, 0xBD, 0xF1}};
// A float, a DWORD and a float (12), four chars (4) and six DWORDs (24) make 40 bytes.
const GUID AttributeTemplates::MorphControl
    = {0x430F8B39, 0x6E2E, 0x47A4, {0xAB, 0x79, 0xCD, 0x61, 0x0E, 0x64, 0xC9, 0xD9}};
// Six floats, a DWORD, two floats and three VRVectors make 24 + 4 + 8 + 36 = 72 bytes.
const GUID AttributeTemplates::HingeControl
    = {0xB52742EE, 0x5045, 0x4878, {0x80, 0x3A, 0xDE, 0xA0, 0x2D, 0xAB, 0xDB, 0x3D}};
const GUID AttributeTemplates::FishType
    = {0xBB27775F, 0xB9A5, 0x4323, {0x86, 0x04, 0x23, 0x68, 0x2A, 0x40, 0x51, 0x4B}};
const GUID AttributeTemplates::GroupBox
    = {0xDC1E7C36, 0x5B50, 0x425C, {0x9F, 0xDA, 0x3E, 0x90, 0x28, 0xCC, 0xAE, 0xD0}};
// This is HingeControl's layout plus iStopAt and eleven reserved DWORDs: 72 + 4 + 44 = 120 bytes,
// under an identifier of its own.
const GUID AttributeTemplates::HingeControl1
    = {0xB52742EE, 0x5045, 0x4878, {0x80, 0x3B, 0xDE, 0xA0, 0x2D, 0xAB, 0xDB, 0x3D}};
