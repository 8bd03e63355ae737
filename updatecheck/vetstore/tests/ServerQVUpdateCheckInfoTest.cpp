// The reply record, its return-code table and its XML form.
#include <gtest/gtest.h>

#include <memory>
#include <wx/xml/xml.h>

#include "TestFiles.h"
#include "UpdateTestServer.h"
#include "vetstore/ServerQVUpdateCheckInfo.h"
#include "vetstore/ServerQVUpdateCheckInfoXMLSerializer.h"

namespace {

using CInfo = CServerQVUpdateCheckInfo;
using CSerializer = CServerQVUpdateCheckInfoXMLSerializer;

// Checks the fixed table of three return codes and both lookups into it. Lookup by number needs an
// exact entry. Lookup by identifier is sensitive to case and blanks and gives null for empty or
// null input.
TEST(ServerQVUpdateCheckInfoTest, ReturnCodeTableIsFoundByCodeAndByExactIdentifier)
{
    // ASSERT rather than EXPECT, so that the indexed checks below never run against a shorter
    // table.
    ASSERT_EQ(CInfo::kErrorReturnCodeInfoCount, 3u);
    EXPECT_EQ(CInfo::kArrErrorReturnCodeInfo[0].m_nCode, 100u);
    EXPECT_STREQ(CInfo::kArrErrorReturnCodeInfo[0].m_pszIdentifier, "current");
    EXPECT_EQ(CInfo::kArrErrorReturnCodeInfo[1].m_nCode, 101u);
    EXPECT_STREQ(CInfo::kArrErrorReturnCodeInfo[1].m_pszIdentifier, "update_exists");
    EXPECT_EQ(CInfo::kArrErrorReturnCodeInfo[2].m_nCode, 200u);
    EXPECT_STREQ(CInfo::kArrErrorReturnCodeInfo[2].m_pszIdentifier, "error_base");

    // Each row pairs an identifier with the table entry it should find, or with null where no
    // entry may match.
    struct {
        const char* m_pszIdentifier;
        const CInfo::CErrorReturnCodeInfo* m_pExpected;
    } const byName[] = {
        {"current", &CInfo::kArrErrorReturnCodeInfo[0]},
        {"update_exists", &CInfo::kArrErrorReturnCodeInfo[1]},
        {"error_base", &CInfo::kArrErrorReturnCodeInfo[2]},
        {"Update_Exists", nullptr},
        {"update_exists ", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    // The trace prints "(null)" for the null row, because streaming a null char pointer into an
    // ostream is undefined.
    for (const auto& c : byName)
        EXPECT_EQ(CInfo::getErrorReturnCodeInfo(c.m_pszIdentifier), c.m_pExpected)
            << (c.m_pszIdentifier ? c.m_pszIdentifier : "(null)");

    EXPECT_EQ(CInfo::getErrorReturnCodeInfo(101u), &CInfo::kArrErrorReturnCodeInfo[1]);
    // 150 lies between the codes 101 and 200 yet has no entry, which shows the lookup is not by
    // range.
    EXPECT_EQ(CInfo::getErrorReturnCodeInfo(150u), nullptr);
    EXPECT_EQ(CInfo::getErrorReturnCodeInfo(0u), nullptr);

    CInfo info;
    // The record's own lookup uses its return code, and a new record's code is 0, which has no
    // entry.
    EXPECT_EQ(info.getErrorReturnCodeInfo(), nullptr) << "a new record has code 0";
    info.setReturnCode(200);
    info.setErrorMessage("m");
    EXPECT_EQ(info.getErrorReturnCodeInfo(), &CInfo::kArrErrorReturnCodeInfo[2]);
    // The copy is taken before zeroInit; its values surviving the reset show that a copy holds its
    // own data.
    const CInfo copy = info;
    info.zeroInit();
    EXPECT_EQ(info.getReturnCode(), 0u);
    EXPECT_TRUE(info.getErrorMessage().empty());
    EXPECT_EQ(copy.getReturnCode(), 200u) << "a copy keeps its own values";
    EXPECT_EQ(copy.getErrorMessage(), "m");
}

// Reading files of the reply format: names exact, children in any order,
// the last of two equal children wins, others skipped.
TEST(ServerQVUpdateCheckInfoTest, ReadsRepliesWhateverTheirChildren)
{
    // Each row names a reply file, whether load accepts it and, when it does, the fields then
    // expected. A number beyond 32 bits reads as 4294967295, text that is no number as 0, and
    // blanks around a number are ignored. A return_code nested in an unknown child is ignored.
    // Comments are skipped, and CDATA joins the message text.
    struct {
        const char* m_pszName;
        std::string m_xml;
        bool m_bLoads;
        unsigned m_nCode;
        const char* m_pszIdentifier;
        const char* m_pszMessage;
        const char* m_pszVersion;
    } const cases[] = {
        {"in order",
         updateReplyXml("<version>01.00</version><return_code>101</return_code>"
                        "<error_identifier_str>update_exists</error_identifier_str>"
                        "<error_msg_str>Version 6.3 is out.</error_msg_str>"),
         true, 101, "update_exists", "Version 6.3 is out.", "01.00"},
        {"reversed, no identifier",
         updateReplyXml("<error_msg_str>late</error_msg_str><return_code>100</return_code><version>02.00</version>"),
         true, 100, "", "late", "02.00"},
        {"no return code", updateReplyXml("<error_msg_str>no code</error_msg_str>"), true, 0, "", "no code", ""},
        {"code without a number", updateReplyXml("<return_code>abc</return_code>"), true, 0, "", "", ""},
        {"code beyond 32 bits", updateReplyXml("<return_code>4294967396</return_code>"), true, 4294967295u, "", "",
         ""},
        {"code with blanks", updateReplyXml("<return_code> 101 </return_code>"), true, 101, "", "", ""},
        {"last one wins",
         updateReplyXml("<return_code>100</return_code><error_msg_str>first</error_msg_str>"
                        "<return_code>200</return_code><error_msg_str></error_msg_str>"),
         true, 200, "", "", ""},
        {"unknown children, comments and CDATA",
         updateReplyXml("<!-- c --><extra><return_code>100</return_code></extra><return_code>150</return_code>"
                        "<error_msg_str>a &amp; <![CDATA[<b>]]> c</error_msg_str>"),
         true, 150, "", "a & <b> c", ""},
        {"root of other case", updateReplyXml("<return_code>100</return_code>", "QV_Update_Check_Info"), false, 0,
         "", "", ""},
        {"another root", updateReplyXml("<return_code>100</return_code>", "html"), false, 0, "", "", ""},
        {"reply inside another root",
         "<reply><qv_update_check_info><return_code>100</return_code></qv_update_check_info></reply>", false, 0, "",
         "", ""},
        {"not XML", "<html><body>Proxy error<br></body></html>", false, 0, "", "", ""},
        {"empty file", "", false, 0, "", "", ""},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE qv_update_check_info [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         "<qv_update_check_info><error_msg_str>&x;</error_msg_str></qv_update_check_info>",
         false, 0, "", "", ""},
    };
    // One temporary folder serves all rows; each row overwrites reply.xml.
    CTestTempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        const wxString strPath = dir.file("reply.xml");
        ASSERT_TRUE(writeTestFile(strPath, c.m_xml));
        CInfo info;
        // A refused row first stores 7, a code none of these replies carries, so the check below
        // can tell that load left the record alone.
        if (!c.m_bLoads)
            info.setReturnCode(7);
        CSerializer serializer(&info, strPath);
        // Refusal comes from a root of another name or case, a root that is not the document's
        // own, a DOCTYPE with an external entity, an empty file or text that is not XML.
        EXPECT_EQ(serializer.load(), c.m_bLoads);
        if (!c.m_bLoads) {
            EXPECT_EQ(info.getReturnCode(), 7u) << "a refused reply leaves the record untouched";
            continue;
        }
        EXPECT_EQ(info.getReturnCode(), c.m_nCode);
        EXPECT_EQ(info.getErrorIdentifier(), wxString::FromUTF8(c.m_pszIdentifier));
        EXPECT_EQ(info.getErrorMessage(), wxString::FromUTF8(c.m_pszMessage));
        // The version is read from the serializer, not the record, and stays empty when the reply
        // has none.
        EXPECT_EQ(serializer.getVersion(), wxString(c.m_pszVersion));
    }
}

// Writing gives the root and four children in a fixed order, and a stored file reads back to the
// same values.
TEST(ServerQVUpdateCheckInfoTest, WritesTheFourChildrenInOrderAndReadsThemBack)
{
    CInfo info;
    info.setReturnCode(200);
    info.setErrorIdentifier("error_base");
    info.setErrorMessage(wxString::FromUTF8("Server down <for> maintenance & \xc3\xa9t\xc3\xa9"));
    // The cast picks the character-pointer constructor for a null path; only the in-memory form is
    // built here.
    CSerializer serializer(&info, static_cast<const char*>(nullptr));
    // The caller owns the node that createDataAsXML returns, so unique_ptr frees it.
    std::unique_ptr<wxXmlNode> pRoot(serializer.createDataAsXML());
    ASSERT_TRUE(pRoot);
    EXPECT_EQ(pRoot->GetName(), "qv_update_check_info");
    std::vector<wxString> names, texts;
    for (wxXmlNode* pChild = pRoot->GetChildren(); pChild; pChild = pChild->GetNext()) {
        names.push_back(pChild->GetName());
        texts.push_back(pChild->GetNodeContent());
    }
    EXPECT_EQ(names, (std::vector<wxString>{"version", "return_code", "error_identifier_str", "error_msg_str"}));
    // "01.00" is written although the record holds no version; return_code is the decimal text of
    // 200.
    EXPECT_EQ(texts[0], "01.00");
    EXPECT_EQ(texts[1], "200");

    // A message containing markup characters and letters beyond ASCII must survive store and load
    // unchanged.
    CTestTempDir dir;
    CSerializer writer(&info, dir.file("written.xml"));
    ASSERT_TRUE(writer.store());
    CInfo back;
    CSerializer reader(&back, dir.file("written.xml"));
    ASSERT_TRUE(reader.load());
    EXPECT_EQ(back.getReturnCode(), 200u);
    EXPECT_EQ(back.getErrorIdentifier(), "error_base");
    EXPECT_EQ(back.getErrorMessage(), info.getErrorMessage());
    EXPECT_EQ(reader.getVersion(), "01.00");

    // A copy points at the same record and keeps the version and path read by the original.
    CSerializer copy = reader;
    EXPECT_EQ(copy.getInfo(), &back);
    EXPECT_EQ(copy.getVersion(), "01.00");
    EXPECT_EQ(copy.getPath(), reader.getPath());

    // Without a record both load and createDataAsXML refuse, even though the file exists and is
    // valid.
    CSerializer withoutRecord(nullptr, dir.file("written.xml"));
    EXPECT_FALSE(withoutRecord.load());
    EXPECT_EQ(withoutRecord.createDataAsXML(), nullptr);
}

}  // namespace
