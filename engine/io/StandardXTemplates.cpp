/*
 * Exposes the D3DRM_XTEMPLATES block from rmxftmpl.h and its size.
 */
#include "engine/io/StandardXTemplates.h"

#include <rmxftmpl.h>

const void* StandardXTemplates::Data()
{
    return D3DRM_XTEMPLATES;
}

size_t StandardXTemplates::Size()
{
    return D3DRM_XTEMPLATE_BYTES;
}
