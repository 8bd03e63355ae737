/*
 * Holds the unowned data manager: the constructor clears it through zeroInit, then stores the
 * given pointer.
 */
#include "docmodel_serializer/DataManagerSerializerBase.h"

#include <cstddef>

CDataManagerSerializerBase::CDataManagerSerializerBase(CDataManager* pDataManager)
{
    zeroInit();
    m_pDataManager = pDataManager;
}

bool CDataManagerSerializerBase::zeroInit()
{
    m_pDataManager = NULL;
    return true;
}
