#pragma once

#include "engine/platform/web/PageStorage.h"

namespace ec {

// The page's localStorage (browser build only). Every call goes to the browser at once; what the
// browser throws (QuotaExceededError, SecurityError when storage is switched off) comes back as
// the error text.
class BrowserPageStorage final : public PageStorage {
public:
    bool Items(std::string_view prefix, std::vector<Item>& out, std::string& error) override;
    bool SetItem(const std::string& name, const std::string& value, std::string& error) override;
    bool RemoveItem(const std::string& name, std::string& error) override;
};

}  // namespace ec
