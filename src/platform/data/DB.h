#pragma once
// Shared types of the data-access layer: field types, data set states, locate options and
// the error types. Names follow the platform the system was written for, so forms read
// like their descriptions (dsEdit, ftString, loCaseInsensitive).

#include <QFlags>
#include <QString>
#include <stdexcept>

enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftLargeint,
    ftWideString,
    ftFMTBcd,
    ftWideMemo
};

/// The type's name as the data set errors write it ("String", "Integer", "AutoInc").
QString FieldTypeName(TFieldType type);

enum TDataSetState { dsInactive,
                     dsBrowse,
                     dsEdit,
                     dsInsert };

enum TFieldKind { fkData,
                  fkCalculated,
                  fkLookup };

enum TLocateOption { loCaseInsensitive = 1,
                     loPartialKey = 2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

/// Errors of the data sets and the connection. `Message` is the text the user sees; for a
/// data set it starts with the component's name ("QuTributo: Field 'DESTRI' not found").
class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const QString& message)
        : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};

/// An error reported by the database server or its client library: `Message` is the
/// Portuguese text with the server's text after it, `ServerMessage` the server's text
/// alone and `ErrorCode` its error number.
class EADOError : public EDatabaseError {
public:
    EADOError(const QString& message, int errorCode, const QString& serverMessage = {})
        : EDatabaseError(message), ErrorCode(errorCode), ServerMessage(serverMessage.isEmpty() ? message : serverMessage) {}
    int ErrorCode = 0;
    QString ServerMessage;
};
