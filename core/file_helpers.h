// File helpers shared by ROM, card and snapshot code. Opening never throws: a failure only
// marks the stream failed and the caller tests it.
#pragma once

#include <fstream>
#include <istream>
#include <string>

namespace V32 {

constexpr char PathSeparator = '/';

bool CheckSignature(const char* buffer, const char* signature);
void WriteSignature(std::ostream& output, const char* signature);

// Binary input positioned at the end (so tellg gives the size).
std::ifstream OpenInputFile(const std::string& path);
// Binary output, truncating the file.
std::ofstream OpenOutputFile(const std::string& path);
// Binary input and output positioned at the end.
std::fstream OpenInputOutputFile(const std::string& path);

// A log line naming a text in double quotes: Quoted("File path: ", p) gives File path: "p".
std::string Quoted(const std::string& label, const std::string& text);

// The text after the last separator; empty when there is none or it comes last.
std::string GetPathFileName(const std::string& path);

} // namespace V32
