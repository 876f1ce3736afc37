/*
 * Builds the exception from a Portuguese message, keeping it as UTF-8 std::string for what() and
 * as the original QString.
 */
#include "collections/pix/PixException.h"

EZERuPixException::EZERuPixException(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}
