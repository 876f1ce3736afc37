#pragma once

namespace zedmar {
} // namespace zedmar
