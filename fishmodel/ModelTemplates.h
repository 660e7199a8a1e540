#pragma once
// The templates a model file defines itself (only the standard templates are registered before
// a model or animation file is read): the skinning templates, the program's SRTKeys with its
// SRTKey, and BinaryAnimationBlock. One definition for the model loaders, the generators and the
// tests.

#include <unknwn.h>

struct ModelTemplates {
    // {B52742EE-5045-4878-803B-DEA02DABDB3E}: {DWORD Count; array DWORD mass[Count];}
    static const GUID BinaryAnimationBlock;
    // {901B8348-B00A-4188-B8D9-01209DA657E3}: {DWORD dwKeyCount; array SRTKey keys[dwKeyCount];}
    static const GUID SRTKeys;
    // {DWORD dwTimeStamp; array FLOAT scale[3]; array FLOAT rotation[4]; array FLOAT position[3];}
    static const GUID SRTKey;

    // X text (no header) defining XSkinMeshHeader and SkinWeights with their published GUIDs.
    static const char* SkinTemplates();
    // X text (no header) defining SRTKey, SRTKeys and BinaryAnimationBlock.
    static const char* AnimationTemplates();
};
