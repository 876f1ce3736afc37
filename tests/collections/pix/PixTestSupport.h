#pragma once
// Helpers shared by the PIX engine's tests.

#include "collections/pix/PixException.h"

#include <QString>

namespace zedmar::test {

/// The message of the PIX exception the call raises, empty when it raises none.
template <class F>
QString errorOf(F f)
{
    try {
        f();
    } catch (const EZERuPixException& e) {
        return e.message();
    }
    return {};
}

} // namespace zedmar::test
