#pragma once
// Scripts that ship as resource files: small text scripts whose statements each
// send one request to Korvane. A script answers the direct object of its last
// reply, or an error text; the empty text therefore always means success.
//
// Script format, one statement a line:
//   -- a comment                  (so is a blank line)
//   send CLASS ID [KEYWORD KIND VALUE]...
// CLASS, ID and KEYWORD are four characters (use "----" for the direct object);
// KIND is text, file (an absolute path) or bool (true/false); VALUE is $N, the
// script's N-th parameter (from 1), a word, or a "quoted text" (\" and \\ inside).
// Every request goes to "KRVN" and waits for its reply however long Korvane works.

#include <string>
#include <vector>

#include "platform/AppleEvent.h"

namespace kv {

// Runs the script text; scriptName names it in error texts.
std::string RunScriptText(const std::string& scriptName, const std::string& script,
                          const std::vector<std::string>& parameters, RequestTransport& korvane);
// Runs the script file of that name in the Resources folder.
std::string RunResourceScript(const std::string& fileName,
                              const std::vector<std::string>& parameters,
                              RequestTransport& korvane);

// GetKorvaneLocale.scpt: a text whose first character names Korvane's locale.
std::string GetKorvaneLocale(RequestTransport& korvane, const std::vector<std::string>& parameters);
// MakeKorvaneFile1.scpt: path, short date, date text; empty once the file is made.
std::string MakeKorvaneFile(RequestTransport& korvane, const std::vector<std::string>& parameters);

} // namespace kv
