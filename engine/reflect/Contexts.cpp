/*
 * Keeps the read context's pointer in step with the value being read. The old length is saved
 * before a token is appended and restored on destruction, so scopes must end in reverse order.
 */
#include "engine/reflect/Contexts.h"

namespace ec {

namespace {
void AppendToken(std::string& pointer, std::string_view token) {
    pointer.push_back('/');
    // Escaping keeps a slash in a key from looking like a separator: "a/b~c" is appended as
    // "/a~1b~0c".
    for (char ch : token) {
        if (ch == '~')
            pointer += "~0";
        else if (ch == '/')
            pointer += "~1";
        else
            pointer.push_back(ch);
    }
}
}  // namespace

PointerScope::PointerScope(ReadContext& ctx, std::string_view token)
    : ctx_(ctx), saved_(ctx.pointer.size()) {
    AppendToken(ctx_.pointer, token);
}

PointerScope::PointerScope(ReadContext& ctx, size_t index) : ctx_(ctx), saved_(ctx.pointer.size()) {
    AppendToken(ctx_.pointer, std::to_string(index));
}

}  // namespace ec
