/*
 * Supplies test content in two ways: as real files under a temporary directory, or as in-memory
 * string pairs passed straight to an engine's asset database.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "engine/app/Engine.h"

namespace ectest {

// A throwaway content folder on disk, removed with the fixture.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        // The process id separates test programs running at once and the counter separates folders
        // within one: process 812 gets ec-test-812-0, then ec-test-812-1.
        path_ = std::filesystem::temp_directory_path() /
                ("ec-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // With an error_code, a failed removal is ignored; an exception leaving a destructor would
        // end the test program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void Write(const std::string& relative, const std::string& text) const {
        const auto p = path_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

private:
    std::filesystem::path path_;
};

// Loads in-memory files into the engine's database; fails the test with every problem listed.
inline void LoadOrFail(ec::Engine& engine, const std::vector<std::pair<std::string, std::string>>& files,
                       const std::filesystem::path& root = {}) {
    ec::ContentErrors errors;
    const bool ok = engine.assets().LoadFiles(files, root, errors);
    std::string all;
    for (auto& e : errors) all += e.ToString() + "\n";
    // A fatal assertion returns from this function only, so the calling test continues unless it
    // checks HasFatalFailure().
    ASSERT_TRUE(ok) << all;
}

}  // namespace ectest
