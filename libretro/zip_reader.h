// Reads one entry of a zip package into memory: the cartridge (the first entry whose name ends in
// ".v32", any letter case, in any folder) or the entry with an exact name. Only the stored and
// deflate methods are read; Zip64, data descriptors, encryption and split archives are not.
// Failures return false with a short user-facing text in `error`.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

bool ReadRomFromZip(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
bool ReadZipEntry(const std::string& path, const std::string& name, std::vector<uint8_t>& bytes,
                  std::string& error);
// The same, refusing an entry whose recorded size is over `sizeLimit` before reading any of its data
// (the read never goes past the recorded size, so no more than `sizeLimit` bytes are ever produced).
bool ReadZipEntry(const std::string& path, const std::string& name, uint32_t sizeLimit,
                  std::vector<uint8_t>& bytes, std::string& error);

// The same reads from a seekable binary stream that holds the whole archive; the path functions open
// the file and call these.
bool ReadRomFromZip(std::istream& zip, std::vector<uint8_t>& bytes, std::string& error);
bool ReadZipEntry(std::istream& zip, const std::string& name, std::vector<uint8_t>& bytes,
                  std::string& error);
