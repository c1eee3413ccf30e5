// Names that stand for several files: a folder, or a last part with the wildcards * and ?, as a
// Windows program expands them itself (a POSIX shell would have expanded an unquoted one already).
// The system's rules for case and for names beginning with "." come from Platform.h; the functions
// take them as an argument, so the rules of both systems are tested everywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform.h"

namespace talonex {

// Whether the name's last part holds a wildcard (* or ?).
bool HasWildcards(const std::string& name);

// Whether a name (a last part, UTF-8) matches the pattern: * stands for any run of characters, also
// none, ? for exactly one character; anything else for itself (without regard to case where the
// rules say so). Under LeadingDotHidden a name beginning with "." is matched only by a pattern that
// begins with ".".
bool MatchesPattern(std::string_view name, std::string_view pattern, const TFileNameRules& rules);

// Name order: the byte order of the UTF-8 names, of their upper case where case is ignored (names
// that differ only in case then go in byte order).
bool NameBefore(const std::string& a, const std::string& b, const TFileNameRules& rules);

// The files a name stands for, in name order, each named as the name gives its folder followed by the
// file's own name:
// - a name that exists as it is given is taken literally, wildcards or not; a folder stands for every
//   regular file in it whose extension is folderExt (without regard to case);
// - else a last part with wildcards stands for the regular files of its folder that match it;
// - else the name alone (opening it tells what is wrong with it).
// Raises EFOpenError "No file matches \"<pattern>\"." where a folder or a pattern gives no file (the
// pattern of a folder is the folder, its separator and "*" and folderExt), and "Cannot open file ..."
// with the system's reason where the folder cannot be listed.
std::vector<std::string> ExpandFileNames(const std::string& name, const std::string& folderExt,
                                         const TFileNameRules& rules = SystemFileNameRules());

}  // namespace talonex
