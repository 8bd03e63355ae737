/*
 * Writes an array of notes as plain text: a header with the notes' type and count, then one block
 * per note. createIndivNote puts together the number, an optional title, a '=' line, the note's
 * text, a '-' line and a blank line. The type name comes from getNotesType; CUserNotesAsTextWriter
 * returns "User Notes".
 */
#include "docmodel_serializer/NotesAsTextWriter.h"

#include "docmodel_serializer/TextExportStream.h"
#include "velmodata/VelmoColours.h"

namespace {
const wxUniChar kLF = CVelmoChars::kNewlineChar;
}  // namespace

CNotesAsTextWriter::CNotesAsTextWriter(CDataManager* pDataManager, const wxString& strPath,
                                       CNoteDataArray* pNoteDataArray)
    : CFileWriter(strPath), CDataManagerSerializerBase(pDataManager), m_pNoteDataArray(pNoteDataArray)
{
}

bool CNotesAsTextWriter::doStore()
{
    // Only the stream and the note array are checked here; the data manager is not read.
    if (!m_pOutputStream || !m_pNoteDataArray)
        return false;
    CTextExportStream out(*m_pOutputStream);
    wxString strHeader;
    createHeader(strHeader);
    out.add(strHeader);
    wxArrayString arrNotes;
    createBody(arrNotes);
    for (const wxString& strNote : arrNotes)
        out.add(strNote);
    return out.finish();
}

void CNotesAsTextWriter::createHeader(wxString& strHeader) const
{
    wxString strType;
    getNotesType(strType);
    strHeader = wxString::Format("Notes Type: %s\n", strType);
    // The count is cast to unsigned long to match %lu on any size_t width.
    strHeader += wxString::Format("Total Number: %lu\n", static_cast<unsigned long>(m_pNoteDataArray->GetCount()));
    // Adding "\n\n" after the count line leaves two empty lines before the first note.
    strHeader += "\n\n";
}

void CNotesAsTextWriter::createBody(wxArrayString& arrNotes) const
{
    arrNotes.Empty();
    for (size_t i = 0; i < m_pNoteDataArray->GetCount(); ++i) {
        wxString strNote;
        createIndivNote((*m_pNoteDataArray)[i], strNote);
        arrNotes.Add(strNote);
    }
}

void CNotesAsTextWriter::createIndivNote(const CNoteData& noteData, wxString& strNote) const
{
    wxString strLine;
    createIndivNoteNumber(noteData, strLine);
    strNote = strLine;
    createIndivNoteTitle(noteData, strLine);
    strNote += strLine;
    createIndivNoteSeparator(kSeparatorLength, '=', strLine);
    strNote += strLine;
    createIndivNoteDesc(noteData, strLine);
    strNote += strLine;
    createIndivNoteSeparator(kSeparatorLength, '-', strLine);
    strNote += strLine;
    // This extra line end leaves a blank line between notes.
    strNote += kLF;
}

void CNotesAsTextWriter::createIndivNoteNumber(const CNoteData& noteData, wxString& strLine) const
{
    // %03lu pads to at least three digits: note 7 gives "Number: 007", and note 1234 gives
    // "Number: 1234".
    strLine = wxString::Format("Number: %03lu\n", static_cast<unsigned long>(noteData.getNum()));
}

void CNotesAsTextWriter::createIndivNoteTitle(const CNoteData& noteData, wxString& strLine) const
{
    strLine.clear();
    // A note without a title gets no Title line at all.
    if (!noteData.getTitle().empty())
        strLine = wxString::Format("Title: %s\n", noteData.getTitle());
}

void CNotesAsTextWriter::createIndivNoteSeparator(int iCount, wxUniChar ch, wxString& strLine) const
{
    // A zero or negative count gives a line that holds only the line end.
    strLine = wxString(ch, static_cast<size_t>(iCount > 0 ? iCount : 0)) + kLF;
}

void CNotesAsTextWriter::createIndivNoteDesc(const CNoteData& noteData, wxString& strLine) const
{
    // The note's text is written as it is, followed by one line end.
    strLine = noteData.getData() + kLF;
}

CUserNotesAsTextWriter::CUserNotesAsTextWriter(CDataManager* pDataManager, const wxString& strPath,
                                               CNoteDataArray* pNoteDataArray)
    : CNotesAsTextWriter(pDataManager, strPath, pNoteDataArray)
{
}

void CUserNotesAsTextWriter::getNotesType(wxString& strType) const
{
    strType = "User Notes";
}
