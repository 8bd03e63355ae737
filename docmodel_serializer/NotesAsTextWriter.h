// An array of notes as plain text:
//
//   Notes Type: User Notes
//   Total Number: 1
//   (two empty lines)
//   Number: 007
//   Title: Shopping          (only when the note has a title)
//   ===========
//   Milk
//   -----------
//   (an empty line)
//
// Each piece is a virtual step, so a kind of note can change one of them.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include "docmodel_serializer/DataManagerSerializerBase.h"
#include "notekeep/NotesManager.h"
#include "serializer/WriterBase.h"

class CNotesAsTextWriter : public CFileWriter, public CDataManagerSerializerBase {
public:
    static constexpr int kSeparatorLength = 11;

    // The array is not owned and must outlive the store.
    CNotesAsTextWriter(CDataManager* pDataManager, const wxString& strPath, CNoteDataArray* pNoteDataArray);

    bool doStore() override;

    virtual void getNotesType(wxString& strType) const = 0;
    virtual void createHeader(wxString& strHeader) const;
    virtual void createBody(wxArrayString& arrNotes) const;
    virtual void createIndivNote(const CNoteData& noteData, wxString& strNote) const;
    virtual void createIndivNoteNumber(const CNoteData& noteData, wxString& strLine) const;
    virtual void createIndivNoteTitle(const CNoteData& noteData, wxString& strLine) const;
    virtual void createIndivNoteSeparator(int iCount, wxUniChar ch, wxString& strLine) const;
    virtual void createIndivNoteDesc(const CNoteData& noteData, wxString& strLine) const;

protected:
    CNoteDataArray* m_pNoteDataArray;
};

class CUserNotesAsTextWriter : public CNotesAsTextWriter {
public:
    CUserNotesAsTextWriter(CDataManager* pDataManager, const wxString& strPath, CNoteDataArray* pNoteDataArray);

    void getNotesType(wxString& strType) const override;
};
