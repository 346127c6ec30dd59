/*
 * Works on the save file from the command line, without starting a game. The arguments are checked
 * in full first: the command, its argument count and, for `set`, the value. A bad call therefore
 * ends with exit code 2 before any store is opened. `show` and `get` then go through a read-only
 * store, while `set` and `wipe` open it for writing and ask it afterwards whether changes are
 * still unsaved. Exit code 1 stands for a failed read or write or a missing key, 0 for success.
 */
#include "app/SaveTool.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "engine/platform/KeyValueStore.h"
#include "engine/platform/SaveLocation.h"
#include "engine/platform/SqliteKeyValueStore.h"

namespace {

constexpr const char* kUsage =
    "usage: emberclutch save show | get KEY | set KEY int|float|text VALUE | wipe [--save PATH]\n";

int Usage(const std::string& problem) {
    std::cerr << "emberclutch save: " << problem << "\n" << kUsage;
    return 2;
}

// from_chars stops at the first character that cannot belong to the number, so success alone is
// not enough: "12x" yields 12 with ptr left on the "x", and the comparison with `end` rejects it.
// A number too large for T is rejected through the error code.
template <class T>
bool ParseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end && !text.empty();
}

int Unsaved() {
    std::cerr << "emberclutch save: the change could not be written to the save file\n";
    return 1;
}

// Relies on RunSaveTool having checked the argument count: args[1] exists for `get` but not for
// `show`.
int Read(ec::KeyValueStore& store, const std::vector<std::string>& args) {
    if (args[0] == "show") {
        for (const auto& e : store.Entries())
            std::cout << e.key << '\t' << ec::KeyValueKindName(e.kind()) << '\t' << e.ValueText()
                      << '\n';
        return 0;
    }
    for (const auto& e : store.Entries()) {
        if (e.key != args[1]) continue;
        std::cout << e.ValueText() << '\n';
        return 0;
    }
    std::cerr << "emberclutch save: there is no entry '" << args[1] << "'\n";
    return 1;
}

}  // namespace

int RunSaveTool(const std::vector<std::string>& args, const std::string& savePath) {
    if (args.empty()) return Usage("say what to do");
    const std::string& command = args[0];
    // The counts include the command itself, so `set KEY int 5` has 4. Zero marks an unknown
    // command.
    const size_t want = command == "show" || command == "wipe" ? 1
                        : command == "get"                     ? 2
                        : command == "set"                     ? 4
                                                               : 0;
    if (want == 0) return Usage("unknown command '" + command + "'");
    if (args.size() != want) return Usage("wrong number of arguments for '" + command + "'");

    // Check a new value before touching the file.
    ec::KeyValueEntry::Value value;
    if (command == "set") {
        const std::string& kind = args[2];
        const std::string& text = args[3];
        if (kind == "int") {
            int32_t i = 0;
            if (!ParseWhole(text, i)) return Usage("'" + text + "' is not a 32-bit integer");
            value = i;
        } else if (kind == "float") {
            float f = 0.f;
            // from_chars accepts "inf" and "nan" as floats, hence the extra test.
            if (!ParseWhole(text, f) || !std::isfinite(f))
                return Usage("'" + text + "' is not a finite float");
            value = f;
        } else if (kind == "text") {
            value = text;
        } else {
            return Usage("the kind must be int, float or text, not '" + kind + "'");
        }
    }

    const std::filesystem::path path =
        savePath.empty() ? ec::DefaultSavePath() : std::filesystem::path(savePath);
    if (command == "show" || command == "get") {
        // Reading changes nothing: no folder or save is made, nothing damaged is moved aside.
        std::string error;
        auto store = ec::SqliteKeyValueStore::OpenToRead(path, error);
        if (!store) {
            std::cerr << "emberclutch save: " << error << "\n";
            return 1;
        }
        return Read(*store, args);
    }
    auto store = ec::SqliteKeyValueStore::Open(path);
    if (command == "wipe") {
        store->DeleteAll();
        // A failed write shows up as changes still pending in the store.
        if (store->HasUnsavedChanges()) return Unsaved();
        std::cout << "Save wiped\n";
        return 0;
    }
    const std::string& key = args[1];
    // The type held by the variant picks the setter, so `text 5` is stored as a string and not as
    // a number.
    if (auto* i = std::get_if<int32_t>(&value))
        store->SetInt(key, *i);
    else if (auto* f = std::get_if<float>(&value))
        store->SetFloat(key, *f);
    else
        store->SetString(key, std::get<std::string>(value));
    return store->HasUnsavedChanges() ? Unsaved() : 0;
}
