// The texts of the words, shared: every word item that reads the same
// holds the same text record, counted, instead of a string of its own.
//
// A book of a million words has some tens of thousands of different
// ones, and a toolkit string costs 48 bytes plus a heap block of four
// bytes a character; shared, a word pays one pointer. The words still
// hand out a `const wxString&` that lives as long as the word does.
//
// Threads: a record's string never changes once made, so any number of
// threads may read it at once; the engine copies it (CThreadCopy) before
// the text leaves the model lock. Only the const reading members of the
// string may be used on a shared text: never one that fills the string's
// narrow-character cache (a `const char*` from c_str()) on a thread other
// than the user interface's. The table and the counts are guarded by one
// lock, so words may be made and deleted on any thread.
#pragma once

#include <cstddef>

#include <wx/string.h>

class CWordText {
public:
    const wxString& getText() const { return m_strText; }

    // A record equal to strText with one more user: an existing one when
    // some word already reads the same (compared exactly, letter case and
    // all), a new one otherwise. Never NULL.
    static const CWordText* acquire(const wxString& strText);
    // One user fewer; the last one frees the record. NULL is ignored.
    static void release(const CWordText* pText);
    // One more user of a record already held.
    static const CWordText* addUser(const CWordText* pText);

    // Records alive (for tests and the benchmark).
    static size_t getDistinctCount();

    // The records come from the shared block pools.
    static void* operator new(size_t nBytes);
    static void operator delete(void* pBlock, size_t nBytes);

private:
    friend class CWordTextTable;

    CWordText(const wxString& strText, wxUint32 uiHash);
    ~CWordText() = default;
    CWordText(const CWordText&) = delete;
    CWordText& operator=(const CWordText&) = delete;

    const wxString m_strText;
    CWordText* m_pNextInBucket = nullptr;
    const wxUint32 m_uiHash;
    wxUint32 m_uiUsers = 1;
};
