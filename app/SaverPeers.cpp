/*
 * The base catalogue's tank ids come from one static table of 24 zeros that every caller shares.
 */
#include "app/SaverPeers.h"

const int32_t* SaverPeers::CatalogueTankIds()
{
    static const int32_t none[24] = {};
    return none;
}
