// Reads an encoded course file (extension "obl") into the model.
//
// The file is two header lines (the encoding tag and the course's embedded
// file title) and a scrambled zip archive. The archive is unscrambled into
// the model's working folder, its members (all named after the title) are
// extracted there, and then read: the course text ("obz", with the course
// grammar below, deleted after reading), the location list of the
// supplemental data ("adz"), the four kinds of notes ("qcn", "qgn", "qqn",
// "qun", each optional) and the assessments ("qax" and "adf", optional).
// The data member ("dtz") stays in the folder and is read item by item
// when a picture, sound or video is needed.
//
// A course file comes from outside, so:
//   - the title must be one plain file name, or the file is refused as an
//     unsupported one;
//   - the archive is read with a zip stream on the unscrambled file itself
//     (no virtual file system location, which a '#', '%' or blank in the
//     path would break); every member must have one plain file name as
//     stored, must not be a folder, and is created new in the working
//     folder (0600, never through an existing file or link), otherwise the
//     load fails;
//   - every location must lie inside the data member;
//   - the working directory is never changed.
// A refused course reports why (a message box or the error log) and gives
// false; what was appended before stays in the model.
//
// Course text grammar (the member's lines, each with an LF added):
//   - a line that begins with "<" is a command up to the first ">":
//       tag <Name>=<r>,<g>,<b>          a colour tag
//       toc <level> "<title>"           a table-of-contents entry
//       change_view name="<view>"       a view change
//       turbo_command action="<action>" stop, pause or play
//       <keyword> [arg1 [arg2 [arg3 [arg4]]]]  a link (lgraphic, bgraphic,
//                                       sound, backgrnd, speed,
//                                       assessment, video), arguments
//                                       percent-decoded;
//   - in any other line, text between markers is split into words, and a
//     marker between two "~" places a rest ("~5~"), a sustain ("~3!~") or
//     a tag switch ("~B~", up to the next blank); "~{C12}" (no closing
//     tilde) places a note reference: C course, G glossary, Q quick or
//     N user note.
// Scans are bounded (255 characters a field, 259 for a location name).
//
// Runs on the user-interface thread, as every importer does.
#pragma once

#include <wx/string.h>

#include "docmodel/DataInfo.h"
#include "docmodel/LinkInfo.h"
#include "docmodel/TagInfo.h"
#include "docmodel_serializer/DataManagerSerializerBase.h"
#include "serializer/ParserBase.h"
#include "velmodata/TextCodec.h"

class CDataManager;
class CNotesManager;
class wxZipEntry;
class wxZipInputStream;

class COBLFileParser : public CFileParser, public CDataManagerSerializerBase {
public:
    static constexpr const char* kOBLExtension = "obl";
    static constexpr const char* kOBZ_CompressedVerboseFileExtension = "obz";
    static constexpr const char* kADZ_CompressedAddressFileExtension = "adz";
    static constexpr const char* kDTZ_CompressedDataFileExtension = "dtz";
    static constexpr const char* kSupportedEncodingVersion = CTextCodec::kEncodingVersion1;

    // Field widths of the course formats.
    static constexpr size_t kMaxFieldLength = 255;
    static constexpr size_t kMaxLocationNameLength = 259;

    COBLFileParser(CDataManager* pDataManager, const wxString& strPath);
    ~COBLFileParser() override;

    // Clears both flags and both nodes and resets the codec.
    void zeroInit();

    // Names the document after the course file (extension "obl") and hands
    // the embedded file title to the model. Opens no stream.
    bool doPreLoad() override;
    // Checks the encoding and the title, unscrambles and unpacks the
    // archive and reads its members.
    bool doLoad() override;
    // Virtual pages of 280 words.
    bool doPostLoad() override;

protected:
    // ---- Container (OBLFileParser.cpp) ----------------------------------
    bool unzipSourceFile();
    bool parseSupplementalDataLocationFile();
    // The unscrambled location text of the open stream, without its marker.
    bool getSupplementalDataFromFile(wxString& strText);
    bool parseCourseNotesFile();
    bool parseGlossaryNotesFile();
    bool parseQuorNotesFile();
    bool parseUserNotesFile();
    bool parseAssessmentFiles();
    // The working folder, the embedded title as the name and the extension.
    bool buildDataFilePathName(wxFileName& fileName, const char* pszExt) const;

    // ---- Course text grammar (OBLCourseTextGrammar.cpp) ------------------
    // Reads the open input stream line by line.
    bool parseDIZFileData();
    bool parseDIZFileData(wxInputStream& stream);
    // One line with its LF.
    bool parseLine(wxString& strLine);
    // Flushes the pending text as words (with a space first unless the
    // line has had no words yet).
    bool parseCharacterData(const wxString& strText);
    bool parseTag(const wxString& strCommand);
    bool parseTOC(const wxString& strCommand);
    bool parseChangeView(const wxString& strCommand);
    bool parseTurboCommand(const wxString& strCommand);
    bool parseLink(const wxString& strCommand);
    // A marker's text other than a note reference.
    bool parseEmbeddedLink(const wxString& strMarker);
    // A marker's text "{<letter><number>}".
    bool parseEmbeddedNoteReference(const wxString& strMarker);
    bool addSpace();
    bool addNewline();
    // Appends a tag reference (NULL: the default colour) and makes it the
    // tag in force.
    bool addTagInfoRef(wxCTagInfoListNode* pTagNode);

private:
    bool reportCorruptCourse(const wxString& strReason) const;
    bool parseNotesFile(const char* pszExt, CNotesManager* pNotesManager);
    // Creates the member's file new in the working folder and copies the
    // member into it; nArchiveFd reads the name as the archive stores it.
    // strFault tells why it failed.
    bool extractMember(wxZipInputStream& zip, const wxZipEntry& entry, int nArchiveFd, wxString& strFault);
    bool appendData(CDataInfo* pDataInfo);

    bool m_bTagSwitch = false;
    CTextCodec m_codec;
    wxCLinkInfoListNode* m_pBackgroundLinkNode = NULL;
    wxCTagInfoListNode* m_pTagNode = NULL;
    bool m_bLineStart = false;
};
