// Everything of the assessment data library.
#pragma once

#include "examdata/ABAttributes.h"
#include "examdata/AnswerResult.h"
#include "examdata/AssessmentMgr.h"
#include "examdata/AssessmentsADFSerializer.h"
#include "examdata/AssessmentsMgr.h"
#include "examdata/AssessmentsValidation.h"
#include "examdata/AssessmentsXMLSerializer.h"
#include "examdata/ImageSelections.h"
#include "examdata/QuestionData.h"
