/*
 * Emits the code of the entry list and array types.
 */
#include "velmodata/DataFileLocationInfo.h"

#include <wx/arrimpl.cpp>
#include <wx/listimpl.cpp>

WX_DEFINE_EXPORTED_LIST(CDataFileLocationInfoList)
WX_DEFINE_EXPORTED_OBJARRAY(CDataFileLocationInfoArray)
