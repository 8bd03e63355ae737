/*
 * Tests COutlookMailExport on selections built with fake::COutlook. The export writes one XML file
 * of mail items into exportDir, copies each attachment next to it under a cleaned, unique, private
 * name, rewrites hyperlink fields in text bodies and formats dates through CHostText.
 * exportAndRead runs the three steps in order, prepareExportDir, writeMailItemsXML, then
 * setExportFileName for the path, and parses and structure-checks the file, so most tests only
 * build mails and inspect the parsed tree. Other tests call plainAttachmentName,
 * convertHyperlinkFields, formatDate and formatTime directly.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <sys/stat.h>

#include <wx/dir.h>

#include "AddinTestSupport.h"
#include "LinearGrowth.h"
#include "addin/HostText.h"
#include "addin/OutlookMailExport.h"
#include "common/XmlTestReader.h"
#include "fakes/FakeOutlook.h"

namespace {
// The children of each mail_item in the format's order; the tests compare whole lists, so a
// missing, extra or reordered element fails.
const std::vector<std::string> kMailChildren = {
    "outlook_version", "outlook_internal_version", "sender_name", "to", "cc", "received_date_info",
    "sent_on_date_info", "subject", "text_body", "html_body", "attachments"};

class MailExportTest : public CAddinTest {
protected:
    // Time formatting is pinned to the C locale; setlocale's returned text is copied into a string
    // first because the next setlocale call may overwrite it.
    MailExportTest() { m_strOldLocale = std::setlocale(LC_TIME, nullptr); std::setlocale(LC_TIME, "C"); }
    ~MailExportTest() override { std::setlocale(LC_TIME, m_strOldLocale.c_str()); }

    // The export file and every attachment copy land in this folder under the test home's data
    // directory.
    wxString exportDir() const { return m_home.dataHome() + "/Quorvel/Outlook"; }

    // Exports the fake selection and reads the file back.
    CXmlTestDocument exportAndRead()
    {
        EXPECT_TRUE(m_export.prepareExportDir());
        EXPECT_TRUE(m_export.writeMailItemsXML(m_outlook.pSelection.get()));
        wxString strPath;
        EXPECT_TRUE(m_export.setExportFileName(&strPath));
        // The raw bytes stay in m_bytes for checks the parsed tree cannot answer, such as whether
        // a name appears anywhere in the file.
        m_bytes = readTestFile(strPath);
        CXmlTestDocument document = parseXmlForTest(m_bytes);
        EXPECT_TRUE(document.m_bOk) << document.m_strError;
        // checkMailXmlStructure returns an empty string when it finds nothing to report.
        EXPECT_EQ(checkMailXmlStructure(document.m_root), "");
        return document;
    }

    // Gives the named child's text, or "(missing)" when there is no such child, so an absent
    // element is told apart from an empty one.
    static std::string text(const CXmlTestElement& mail, const char* pszName)
    {
        const CXmlTestElement* pElement = mail.child(pszName);
        return pElement ? pElement->m_strText : "(missing)";
    }

    std::string m_strOldLocale;
    fake::CHost m_host;
    fake::COutlook m_outlook{m_host};
    COutlookMailExport m_export;
    std::string m_bytes;
};

// Permission bits of a path, or 01000 when stat fails: no value masked with 0777 can equal it, so
// a missing path never matches an expected mode.
unsigned modeOf(const wxString& strPath)
{
    struct stat info;
    return ::stat(strPath.fn_str(), &info) == 0 ? static_cast<unsigned>(info.st_mode & 0777) : 01000;
}
}  // namespace

TEST_F(MailExportTest, EveryMailIsWrittenWithItsFieldsInTheFormatsOrder)
{
    fake::CMailData data;
    data.strSenderName = u"Ada Sender";
    data.strTo = u"Bob; Carol";
    data.strCc = u"";
    data.strSubject = u"Quarterly <report> & \"notes\"";
    data.strBody = u"Line one\r\nLine two";
    data.strHtmlBody = u"<p>HYPERLINK \"http://x.example\"<http://x.example></p>";
    data.nOutlookInternalVersion = 115200;
    data.strOutlookVersion = u"11.0";
    data.receivedTime = 45657.5;  // 31 December 2024, 12:00:00
    data.sentOn = 45656.25;       // 30 December 2024, 06:00:00
    m_outlook.addMail(data);

    const CXmlTestDocument document = exportAndRead();
    EXPECT_EQ(document.m_strVersion, "1.0");
    EXPECT_EQ(document.m_strEncoding, "utf-8");
    EXPECT_EQ(document.m_root.m_strName, "mail_items");
    ASSERT_EQ(document.m_root.childNames(), (std::vector<std::string>{"version", "mail_item"}));
    EXPECT_EQ(document.m_root.m_children[0].m_strText, "1.0");

    const CXmlTestElement& mail = document.m_root.m_children[1];
    EXPECT_EQ(mail.childNames(), kMailChildren);
    EXPECT_EQ(text(mail, "outlook_version"), "11.0");
    EXPECT_EQ(text(mail, "outlook_internal_version"), "115200");
    EXPECT_EQ(text(mail, "sender_name"), "Ada Sender");
    EXPECT_EQ(text(mail, "to"), "Bob; Carol");
    // An empty Cc still gets its element, with empty text.
    EXPECT_EQ(text(mail, "cc"), "");
    // Markup characters in the subject come back unchanged after parsing, so the writer escaped
    // them.
    EXPECT_EQ(text(mail, "subject"), "Quarterly <report> & \"notes\"");
    // Carriage returns survive the XML reader's line-end handling.
    EXPECT_EQ(text(mail, "text_body"), "Line one\r\nLine two");
    // The HTML body is written as it is, its fields included.
    EXPECT_EQ(text(mail, "html_body"), "<p>HYPERLINK \"http://x.example\"<http://x.example></p>");
    const CXmlTestElement* pReceived = mail.child("received_date_info");
    ASSERT_NE(pReceived, nullptr);
    EXPECT_EQ(pReceived->childNames(), (std::vector<std::string>{"date", "time"}));
    // Dates are written as month/day/two-digit year and times as 24-hour hh:mm:ss.
    EXPECT_EQ(text(*pReceived, "date"), "12/31/24");
    EXPECT_EQ(text(*pReceived, "time"), "12:00:00");
    EXPECT_EQ(text(*mail.child("sent_on_date_info"), "date"), "12/30/24");
    EXPECT_EQ(text(*mail.child("sent_on_date_info"), "time"), "06:00:00");
    // No element carries the sender's address.
    EXPECT_EQ(m_bytes.find("sender_email_address"), std::string::npos);
}

TEST_F(MailExportTest, MailsComeInSelectionOrderAndOtherItemsAreSkipped)
{
    fake::CMailData first, second;
    first.strSubject = u"first";
    second.strSubject = u"second";
    m_outlook.addMail(first);
    m_outlook.addOtherItem();
    m_outlook.addOtherItem();
    // Two items that are not mails sit between the two mails and must leave no element.
    m_outlook.addMail(second, false);

    const CXmlTestDocument document = exportAndRead();
    ASSERT_EQ(document.m_root.childNames(), (std::vector<std::string>{"version", "mail_item", "mail_item"}));
    EXPECT_EQ(text(document.m_root.m_children[1], "subject"), "first");
    EXPECT_EQ(text(document.m_root.m_children[2], "subject"), "second");
    // A mail without attachments has the empty element; a mail that gives
    // no collection has none.
    EXPECT_EQ(document.m_root.m_children[1].childNames(), kMailChildren);
    EXPECT_EQ(document.m_root.m_children[1].child("attachments")->m_children.size(), 0u);
    EXPECT_EQ(document.m_root.m_children[2].child("attachments"), nullptr);
}

TEST_F(MailExportTest, EveryAttachmentGetsAPlainPrivateCopyOfItsOwn)
{
    struct Case {
        std::u16string strOutlookName;
        std::string strCopyName;
    };
    // Names are cut to their last path part under either separator, stripped of control characters
    // and outer blanks, and fall back to "attachment" when nothing usable is left. A repeated name
    // gets " (n)" before its extension, counting from 2; a name with no extension, or with a
    // leading dot, gets it at the end. The export file's own name counts as taken.
    const std::vector<Case> cases = {
        {u"report.pdf", "report.pdf"},
        {u"report.pdf", "report (2).pdf"},
        {u"report.pdf", "report (3).pdf"},
        {u"../../.config/velmodata/classes-root.conf", "classes-root.conf"},
        {u"C:\\Users\\ada\\notes.txt", "notes.txt"},
        {u"outlook_mail_items.email_xml", "outlook_mail_items (2).email_xml"},
        {u"..", "attachment"},
        {u"", "attachment (2)"},
        {u" \x01tab\tname\x7f.txt ", "tabname.txt"},
        {u"README", "README"},
        {u"README", "README (2)"},
        {u".hidden", ".hidden"},
        {u".hidden", ".hidden (2)"},
    };
    // Each copy gets distinct content, so a copy that overwrote another would show.
    auto pMail = m_outlook.addMail();
    for (size_t i = 0; i < cases.size(); ++i)
        pMail->addAttachment(cases[i].strOutlookName, "content " + std::to_string(i));
    // A second mail's attachments share the export's names.
    m_outlook.addMail()->addAttachment(u"report.pdf", "other mail");

    const CXmlTestDocument document = exportAndRead();
    const CXmlTestElement& attachments = *document.m_root.m_children[1].child("attachments");
    ASSERT_EQ(attachments.m_children.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string strExpected = std::string(exportDir().utf8_str()) + "/" + cases[i].strCopyName;
        EXPECT_EQ(attachments.m_children[i].m_strName, "attachment");
        EXPECT_EQ(attachments.m_children[i].m_strText, strExpected) << i;
        EXPECT_EQ(readTestFile(wxString::FromUTF8(strExpected)), "content " + std::to_string(i)) << i;
        EXPECT_EQ(modeOf(wxString::FromUTF8(strExpected)), 0600u) << i;
    }
    // The other mail's report.pdf continues the same count: three copies already exist, so it
    // becomes report (4).pdf.
    EXPECT_EQ(document.m_root.m_children[2].child("attachments")->m_children[0].m_strText,
              std::string(exportDir().utf8_str()) + "/report (4).pdf");
    // Nothing reached the folders above; only the copies and the file are there.
    EXPECT_FALSE(testFileExists(m_home.configHome() + "/velmodata/classes-root.conf"));
    wxArrayString files;
    // All files anywhere under the home: one per attachment of the first mail plus the second
    // mail's copy and the export file, so nothing was written elsewhere.
    wxDir::GetAllFiles(m_home.file(""), &files);
    EXPECT_EQ(files.size(), cases.size() + 2);
    // The folder is owner-only (0700) and the export file owner read-write (0600).
    EXPECT_EQ(modeOf(exportDir()), 0700u);
    EXPECT_EQ(modeOf(exportDir() + "/outlook_mail_items.email_xml"), 0600u);
}

TEST_F(MailExportTest, LongAttachmentNamesAreShortenedToWholeCharactersKeepingTheirExtension)
{
    const auto times = [](const std::u16string& str, size_t n) {
        std::u16string strOut;
        for (size_t i = 0; i < n; ++i)
            strOut += str;
        return strOut;
    };
    struct Case {
        std::u16string strName;
        std::u16string strExpected;
    };
    // Each expected name is the longest run of whole characters that fits in 200 UTF-8 bytes with
    // its extension: 196 x and .pdf make 200; 97 two-byte é and .docx make 199, where 98 would
    // make 201; 65 three-byte € and .txt make 199; a, 48 four-byte emoji and .png make 197.
    const std::vector<Case> cases = {
        {times(u"x", 300) + u".pdf", times(u"x", 196) + u".pdf"},
        // Two, three and four bytes a character in UTF-8: the cut never
        // splits one.
        {times(u"\u00e9", 150) + u".docx", times(u"\u00e9", 97) + u".docx"},
        {times(u"\u20ac", 100) + u".txt", times(u"\u20ac", 65) + u".txt"},
        {u"a" + times(u"\U0001F600", 60) + u".png", u"a" + times(u"\U0001F600", 48) + u".png"},
        // No extension, or one too long to be one.
        {times(u"y", 250), times(u"y", 200)},
        {u"a." + times(u"z", 300), u"a." + times(u"z", 198)},
        {times(u"x", 200) + u".pdf", times(u"x", 196) + u".pdf"},
        {times(u"x", 196) + u".pdf", times(u"x", 196) + u".pdf"},
    };
    // "a." and 300 z is cut to 200 bytes as a whole, its over-long tail not kept as an extension;
    // a name already within the limit, like 196 x and .pdf, passes unchanged.
    for (const Case& c : cases) {
        const wxString strPlain = COutlookMailExport::plainAttachmentName(CHostText::fromUtf16(c.strName));
        EXPECT_EQ(strPlain, CHostText::fromUtf16(c.strExpected)) << strPlain;
        // The limit is measured in UTF-8 bytes, not in characters.
        EXPECT_LE(strPlain.utf8_str().length(), COutlookMailExport::kMaxNameBytes);
    }
}

TEST_F(MailExportTest, ShorteningANameTakesTimeInProportionToItsLength)
{
    // Every length must still give 98 é and .pdf, 200 bytes, while its CPU time grows in
    // proportion to the length.
    EXPECT_TRUE(growsLinearly(5000, [](size_t nLength) {
        const wxString strName = wxString(nLength, wxUniChar(0xe9)) + ".pdf";
        wxString strPlain;
        const double dSeconds = cpuSecondsOf([&] { strPlain = COutlookMailExport::plainAttachmentName(strName); });
        EXPECT_EQ(strPlain, wxString(98, wxUniChar(0xe9)) + ".pdf");
        return dSeconds;
    }));
}

TEST_F(MailExportTest, TextsArriveWithoutLossAndWithoutWhatXmlCannotHold)
{
    struct Case {
        std::u16string strHost;
        std::string strExpected;  // UTF-8
    };
    // Text is written as UTF-8 without loss, but what XML 1.0 cannot hold is dropped: NUL and the
    // other C0 controls except tab, line feed and carriage return, lone surrogates, and U+FFFE and
    // U+FFFF. Markup-like text comes back as plain characters.
    const std::vector<Case> cases = {
        {u"Привет, мир", "Привет, мир"},
        {u"日本語のメール", "日本語のメール"},
        {u"emoji \U0001F600 and \u00e9", "emoji \xF0\x9F\x98\x80 and \xC3\xA9"},
        {u"tab\tline\nreturn\r", "tab\tline\nreturn\r"},
        {std::u16string(u"nul\0here", 8), "nulhere"},
        {u"bell\x07vt\x0b" u"ff\x0c", "bellvtff"},
        {u"lone \xD800 high and \xDC00 low", "lone  high and  low"},
        {u"not chars \xFFFE\xFFFF", "not chars "},
        {u"]]> <!-- --> &amp;", "]]> <!-- --> &amp;"},
    };
    for (const Case& c : cases) {
        fake::CMailData data;
        data.strSubject = c.strHost;
        data.strSenderName = c.strHost;
        // Each text goes in both the subject and the sender name, so both fields are checked.
        m_outlook.addMail(data, false);
    }
    const CXmlTestDocument document = exportAndRead();
    // One mail per case plus the leading version element.
    ASSERT_EQ(document.m_root.m_children.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(text(document.m_root.m_children[i + 1], "subject"), cases[i].strExpected) << i;
        EXPECT_EQ(text(document.m_root.m_children[i + 1], "sender_name"), cases[i].strExpected) << i;
    }
}

TEST_F(MailExportTest, HyperlinkFieldsBecomeTargetsInAngleBrackets)
{
    struct Case {
        const char* pszBody;
        const char* pszExpected;
    };
    // Only upper-case HYPERLINK followed by white space and a double-quoted target counts. The
    // field becomes its target in angle brackets, a mailto target keeping its scheme, and a
    // following <shown text> is dropped only when it repeats the target, or for mail the address
    // without mailto:.
    const std::vector<Case> cases = {
        {"Write to HYPERLINK \"mailto:ada@example.org\"<ada@example.org> today.",
         "Write to <mailto:ada@example.org> today."},
        {"Write to HYPERLINK \"mailto:ada@example.org\" now.", "Write to <mailto:ada@example.org> now."},
        {"See HYPERLINK \"http://example.org/a?b=c\"<http://example.org/a?b=c> here.",
         "See <http://example.org/a?b=c> here."},
        {"See HYPERLINK  \"https://example.org\" here.", "See <https://example.org> here."},
        // A shown text that is not the target stays.
        {"See HYPERLINK \"http://a.example\"<http://b.example>", "See <http://a.example><http://b.example>"},
        {"Two: HYPERLINK \"http://a\"<http://a> and HYPERLINK\n\"mailto:b@c\"<b@c>.", "Two: <http://a> and <mailto:b@c>."},
        {"No field: HYPERLINK without quotes", "No field: HYPERLINK without quotes"},
        {"hyperlink \"http://lower.case\"", "hyperlink \"http://lower.case\""},
        {"", ""},
    };
    for (const Case& c : cases) {
        wxString strBody = wxString::FromUTF8(c.pszBody);
        // convertHyperlinkFields returns true for every case here, the empty body and the bodies
        // without fields included.
        EXPECT_TRUE(COutlookMailExport::convertHyperlinkFields(&strBody));
        EXPECT_EQ(strBody, wxString::FromUTF8(c.pszExpected)) << c.pszBody;
    }

    // In the file, the text body is rewritten and the HTML body is not.
    fake::CMailData data;
    data.strBody = u"Mail HYPERLINK \"mailto:x@y.z\"<x@y.z>";
    data.strHtmlBody = data.strBody;
    m_outlook.addMail(data);
    const CXmlTestDocument document = exportAndRead();
    EXPECT_EQ(text(document.m_root.m_children[1], "text_body"), "Mail <mailto:x@y.z>");
    EXPECT_EQ(text(document.m_root.m_children[1], "html_body"), "Mail HYPERLINK \"mailto:x@y.z\"<x@y.z>");
}

TEST_F(MailExportTest, NumbersAndDates)
{
    // Each round adds one more mail and exports again, so back() is the newest; a negative version
    // keeps its sign.
    for (const auto& [nVersion, pszText] :
         {std::pair<long, const char*>{0, "0"}, {7, "7"}, {1234567, "1234567"}, {-1, "-1"}}) {
        fake::CMailData data;
        data.nOutlookInternalVersion = nVersion;
        m_outlook.addMail(data, false);
        const CXmlTestDocument document = exportAndRead();
        EXPECT_EQ(text(document.m_root.m_children.back(), "outlook_internal_version"), pszText);
    }

    struct Case {
        double dDate;
        const char* pszDate;  // NULL: outside the calendar
        const char* pszTime;
    };
    // Days count from 30 December 1899 (0.0), with the fraction as time of day: 2.75 is 1 January
    // 1900 at 18:00, and 60 and 61 are 28 February and 1 March 1900, one day apart. 2958465 is the
    // last day accepted; one more, -700000 and NaN are refused.
    const std::vector<Case> cases = {
        {0.0, "12/30/99", "00:00:00"},
        {45657.5, "12/31/24", "12:00:00"},
        {45657.99999, "12/31/24", "23:59:59"},
        // Before 1900 the fraction still counts from midnight.
        {-1.25, "12/29/99", "06:00:00"},
        {2.75, "01/01/00", "18:00:00"},
        {60.0, "02/28/00", "00:00:00"},
        {61.0, "03/01/00", "00:00:00"},
        {2958465.0, "12/31/99", "00:00:00"},
        {2958466.0, nullptr, nullptr},
        {-700000.0, nullptr, nullptr},
        {std::numeric_limits<double>::quiet_NaN(), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        wxString strDate, strTime;
        // Date and time succeed or fail together in every case.
        EXPECT_EQ(CHostText::formatDate(c.dDate, &strDate), c.pszDate != nullptr) << c.dDate;
        EXPECT_EQ(CHostText::formatTime(c.dDate, &strTime), c.pszTime != nullptr) << c.dDate;
        if (c.pszDate) {
            EXPECT_EQ(strDate, c.pszDate) << c.dDate;
            EXPECT_EQ(strTime, c.pszTime) << c.dDate;
        }
    }

    // A date outside the calendar leaves its texts empty; the mail is kept.
    fake::CMailData data;
    data.receivedTime = 1e12;
    m_outlook.addMail(data, false);
    const CXmlTestDocument document = exportAndRead();
    const CXmlTestElement& received = *document.m_root.m_children.back().child("received_date_info");
    EXPECT_EQ(text(received, "date"), "");
    EXPECT_EQ(text(received, "time"), "");
}

TEST_F(MailExportTest, AnExportThatFailsLeavesTheFormerFile)
{
    // A first successful export leaves a file to compare against.
    m_outlook.addMail(fake::CMailData(), false);
    exportAndRead();
    const std::string former = m_bytes;

    // Every HTMLBody read now fails, so the changed selection cannot be written.
    m_host.setFault("Mail.HTMLBody", fake::EFault::eFail);
    fake::CMailData changed;
    changed.strSubject = u"changed";
    m_outlook.addMail(changed, false);
    EXPECT_FALSE(m_export.writeMailItemsXML(m_outlook.pSelection.get()));
    // The failed export leaves the former file exactly as it was, not a partial one.
    EXPECT_EQ(readTestFile(exportDir() + "/outlook_mail_items.email_xml"), former);
}
