// The serializer framework: bases of every parser, writer and serializer.
#pragma once

#include "serializer/ParserBase.h"
#include "serializer/SafeFileOutput.h"
#include "serializer/Serializers.h"
#include "serializer/WriterBase.h"
