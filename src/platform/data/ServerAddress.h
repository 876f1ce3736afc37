#pragma once
// A typed database server address (a computer name or an IP address, blanks kept) goes into
// the connection text as it is: it must hold nothing that text reads as a separator or an
// option of its own. TADOConnection::StandardConnectionString refuses any other address.

#include <QString>

namespace zedmar::data {

/// No ";", quote, brace, "=" or control character.
bool ValidServerAddress(const QString& server);

} // namespace zedmar::data
