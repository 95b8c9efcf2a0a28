#pragma once
// XML property lists: dict, array, string, integer, real, true, false (date and data as strings).
#include <string>

#include "engine/core/value.h"

namespace eng {

// Missing or unreadable files read as empty.
ValueMap readPlistDict(const std::string& name);     // resolved through Files
ValueVector readPlistArray(const std::string& name);
ValueMap parsePlistDict(const std::string& xml);
ValueVector parsePlistArray(const std::string& xml);
bool writePlistArray(const ValueVector& array, const std::string& absolutePath);
// The XML property-list text of a value (what writePlistArray writes).
std::string plistText(const Value& root);

} // namespace eng
