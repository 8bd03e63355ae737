// The second base of every parser and writer that reads a document into
// the model or writes one out of it: it holds the model they work on.
#pragma once

class CDataManager;

class CDataManagerSerializerBase {
public:
    // The data manager is not owned; it outlives the parser or writer.
    explicit CDataManagerSerializerBase(CDataManager* pDataManager);
    virtual ~CDataManagerSerializerBase() = default;
    CDataManagerSerializerBase(const CDataManagerSerializerBase&) = default;
    // A copy works on the same data manager.
    CDataManagerSerializerBase& operator=(const CDataManagerSerializerBase&) = default;

    // Forgets the data manager; true.
    bool zeroInit();

    CDataManager* getDataManager() const { return m_pDataManager; }

protected:
    CDataManager* m_pDataManager;
};
