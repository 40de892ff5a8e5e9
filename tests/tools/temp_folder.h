// A folder of its own for each test that writes files, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

// Gives each test its own folder under the system temp directory, named after suite, test and
// process id so separate processes running one test never share it. A leftover folder of that name
// is removed before a fresh one is made, and the destructor removes it with its contents. Copying
// is deleted so one object alone removes the folder; write saves bytes or text there and returns
// the file's path.
class TempFolder {
  public:
    TempFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "v32asm-" + std::string(test->test_suite_name()) + "-" + test->name() + "-" +
                           std::to_string(getpid());
        // Test names can hold '/', which would otherwise make a subfolder.
        std::ranges::replace(name, '/', '_');
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    std::filesystem::path write(const std::string& name, std::span<const uint8_t> bytes) const {
        const auto file = path_ / name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
        return file;
    }
    std::filesystem::path write(const std::string& name, std::string_view text) const {
        return write(name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }

  private:
    std::filesystem::path path_;
};
