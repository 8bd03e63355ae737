// The timing table's XML form, one serializer per element level:
//
//   turbo_word_calcs
//     version              "01.00"
//     timing_table_data    one per table row, in table order
//       version            "01.00"
//       speed, wd_base_value_adj_percentage, wd_longer_word_adj_percentage,
//       wd_all_caps_adj_percentage, wd_all_nums_adj_percentage,
//       iwd_base_value_adj_percentage, iwd_comma_adj_percentage,
//       iwd_period_adj_percentage, iwd_newline_adj_percentage,
//       rest_delay_adj_percentage, sustain_delay_adj_percentage
//
// Every value is a signed decimal integer in element content. Readers match
// names exactly, accept children in any order and ignore children of other
// names; the version read is kept, never compared.
//
// Loading reads the file over a copy of the live table (a file with fewer
// rows changes only the first rows, a row without an element keeps that
// field), checks the whole result (speeds ascending, values in range;
// CTurboWordCalcs::isValidTimingTable) and only then replaces the live
// table in one step; the running engine uses it from its next word on. A
// table that fails the check is refused whole and the live one stays.
#pragma once

#include <vector>
#include <wx/string.h>

#include "flashcore/TimingTableData.h"
#include "flashcore/TurboWordCalcs.h"
#include "serializer/Serializers.h"

class wxXmlNode;

// The whole table as a file. Works on the process-wide table, whichever
// calculator it was given.
class CTurboWordCalcsSerializer : public CXMLSerializer {
public:
    static constexpr const char* kTurboWordCalcsElementName = "turbo_word_calcs";
    static constexpr const char* kVersionElementName = "version";
    static constexpr const char* kVersion_01_00 = "01.00";
    static constexpr const char* kCurrentVersion = kVersion_01_00;

    // The calculator is not owned and may be NULL.
    CTurboWordCalcsSerializer(CTurboWordCalcs* pTurboWordCalcs, const char* pszPath);
    CTurboWordCalcsSerializer(CTurboWordCalcs* pTurboWordCalcs, const wxString& strPath);
    // A copy serves the same path; streams are never shared.
    CTurboWordCalcsSerializer(const CTurboWordCalcsSerializer& other) = default;
    CTurboWordCalcsSerializer& operator=(const CTurboWordCalcsSerializer& other) = default;
    ~CTurboWordCalcsSerializer() override;

    // A new "turbo_word_calcs" element holding the six rows, or NULL when
    // one of them could not be built.
    wxXmlNode* createDataAsXML() override;
    // Reads up to six "timing_table_data" children over the table rows in
    // order (later ones are ignored) and applies the result whole. False,
    // with the table untouched, for an element of another name or a table
    // that fails the check (getErrorMsg tells why).
    bool loadFromXML(wxXmlNode* pNode) override;

    CTurboWordCalcs* getTurboWordCalcs() const { return m_pTurboWordCalcs; }
    const wxString& getVersion() const { return m_strVersion; }
    // Why the last load refused the table; empty otherwise.
    const wxString& getErrorMsg() const { return m_strErrorMsg; }

private:
    CTurboWordCalcs* m_pTurboWordCalcs;
    wxString m_strVersion;
    wxString m_strErrorMsg;
};

// One table row as an element (or as a file of its own).
class CTimingTableDataSerializer : public CXMLSerializer {
public:
    static constexpr const char* kTimingTableDataElementName = "timing_table_data";
    static constexpr const char* kVersionElementName = "version";
    static constexpr const char* kSpeedElementName = "speed";
    static constexpr const char* kWD_BaseValueAdjPercentageElementName = "wd_base_value_adj_percentage";
    static constexpr const char* kWD_LongerWordAdjPercentageElementName = "wd_longer_word_adj_percentage";
    static constexpr const char* kWD_AllCapsAdjPercentageElementName = "wd_all_caps_adj_percentage";
    static constexpr const char* kWD_AllNumsAdjPercentageElementName = "wd_all_nums_adj_percentage";
    static constexpr const char* kIWD_BaseValueAdjPercentageElementName = "iwd_base_value_adj_percentage";
    static constexpr const char* kIWD_CommaAdjPercentageElementName = "iwd_comma_adj_percentage";
    static constexpr const char* kIWD_PeriodAdjPercentageElementName = "iwd_period_adj_percentage";
    static constexpr const char* kIWD_NewlineAdjPercentageElementName = "iwd_newline_adj_percentage";
    static constexpr const char* kRestDelayAdjPercentageElementName = "rest_delay_adj_percentage";
    static constexpr const char* kSustainDelayAdjPercentageElementName = "sustain_delay_adj_percentage";
    static constexpr const char* kVersion_01_00 = "01.00";
    static constexpr const char* kCurrentVersion = kVersion_01_00;

    // The row is not owned. A serializer that only serves inside the table's
    // document is built with a NULL path.
    CTimingTableDataSerializer(CTimingTableData* pTimingTableData, const char* pszPath);
    CTimingTableDataSerializer(CTimingTableData* pTimingTableData, const wxString& strPath);
    CTimingTableDataSerializer(const CTimingTableDataSerializer& other) = default;
    CTimingTableDataSerializer& operator=(const CTimingTableDataSerializer& other) = default;
    ~CTimingTableDataSerializer() override;

    // A new "timing_table_data" element: the version, then one integer
    // element per field in row order. NULL without a row.
    wxXmlNode* createDataAsXML() override;
    // Reads each known child into its field of the row; a missing one keeps
    // the row's value. False, with the row untouched, for an element of
    // another name.
    bool loadFromXML(wxXmlNode* pNode) override;

    CTimingTableData* getTimingTableData() const { return m_pTimingTableData; }
    const wxString& getVersion() const { return m_strVersion; }

protected:
    // Pairs each element name with its row field, in the order written.
    void initSerialization();

private:
    struct CElementField {
        const char* m_pszElementName;
        CTimingTableData::eField m_eField;
    };

    const CElementField* findElementField(const wxString& strName) const;

    CTimingTableData* m_pTimingTableData;
    wxString m_strVersion;
    std::vector<CElementField> m_elementFields;
};
