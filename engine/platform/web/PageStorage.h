#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ec {

// The page's persistent storage as the browser store sees it: named text items that outlive a
// reload (localStorage in the browser build, BrowserPageStorage; a map in tests).
class PageStorage {
public:
    virtual ~PageStorage() = default;

    using Item = std::pair<std::string, std::string>;  // name, value
    // Every item whose name starts with `prefix`. False with a reason when the storage cannot be
    // read at all (a browser that blocks it).
    virtual bool Items(std::string_view prefix, std::vector<Item>& out, std::string& error) = 0;
    // False with the browser's reason (a full quota, storage switched off) when it is not stored.
    virtual bool SetItem(const std::string& name, const std::string& value, std::string& error) = 0;
    virtual bool RemoveItem(const std::string& name, std::string& error) = 0;
};

}  // namespace ec
