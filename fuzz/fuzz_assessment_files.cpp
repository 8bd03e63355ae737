// The assessment files of a course: the definition XML ("qax") and the
// data file of the pictures ("adf").
//
// The input is the definition, then a NUL, then the data file.
//
// Checks: no crash or leak on any pair; a definition read is written, read
// back and written again to the same bytes; a pair that the manager
// accepts has every picture inside the data file.
#include "FuzzSupport.h"
#include "examdata/AssessmentsMgr.h"
#include "examdata/AssessmentsXMLSerializer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    qvfuzz::CInputReader input(pData, nSize);
    const std::string definition = input.field('\0');
    const std::string data = input.rest();

    const wxString strDefinition = qvfuzz::writeInput(definition.data(), definition.size(), "course.qax");
    {
        CAssessmentsMgr first;
        wxString strError;
        if (CAssessmentsXMLSerializer::load(strDefinition, first, strError)) {
            const std::string written = CAssessmentsXMLSerializer::toBytes(first);
            qvfuzz::writeInput(written.data(), written.size(), "written.qax");
            CAssessmentsMgr second;
            QV_FUZZ_CHECK(CAssessmentsXMLSerializer::load(qvfuzz::inputDir() + "written.qax", second, strError),
                          "the reader reads what the writer wrote: " + strError.utf8_string() + "\n" +
                              written.substr(0, 2000));
            QV_FUZZ_CHECK(CAssessmentsXMLSerializer::toBytes(second) == written,
                          "written twice, the same bytes:\n" + written.substr(0, 2000));
        }
    }

    qvfuzz::writeInput(data.data(), data.size(), "course.adf");
    CAssessmentsMgr assessments;
    const wxString strCourse = qvfuzz::inputDir() + "course.obl";
    if (assessments.doGeneratedAssessmentFilesExist(strCourse) && assessments.parseGeneratedOutputFiles(strCourse)) {
        const CDataFileLocationInfoArray& locations = assessments.getDataFileLocationInfoArray();
        for (size_t i = 0; i < locations.GetCount(); ++i) {
            const CDataFileLocationInfo& location = locations[i];
            QV_FUZZ_CHECK(location.getOffset() >= 0 && location.getLength() >= 0 &&
                              static_cast<long long>(location.getOffset()) + location.getLength() <=
                                  static_cast<long long>(data.size()),
                          "a picture lies inside the data file");
        }
    }
    qvfuzz::checkSandbox();
    return 0;
}
