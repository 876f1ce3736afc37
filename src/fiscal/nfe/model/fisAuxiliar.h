#pragma once
// Small routines shared by every fiscal writer and reader: state codes, UTC offsets with the
// old Brazilian daylight-saving rule, date-time texts, text normalisation and decoding, field
// checks and the access-key readers.

#include <QDateTime>
#include <QMutex>
#include <QString>

// ---------------------------------------------------------------- fiscal date-times
// Date-times made here are naive local values (no zone: they carry Qt::UTC only so that no
// daylight-saving gap of the machine can shift them) and are written with the configured
// offset. A date-time read from a document keeps the UTC offset it was written with (its own
// wall clock and offset), so that writing it again keeps the moment. An invalid value, or
// 1899-12-30 00:00:00, is the empty date.

using TDateTime = QDateTime;

QDateTime FiscalDateTime(int y, int m, int d, int h = 0, int n = 0, int s = 0);
QDateTime FiscalDateTime(QDate date, QTime time = QTime(0, 0));
/// The wall clock `date` `time` at `offsetSeconds` from UTC, keeping that offset.
QDateTime FiscalDateTimeWithOffset(QDate date, QTime time, int offsetSeconds);
/// True for a value that carries its own UTC offset (read from a document), false for a naive one.
bool HasOwnUtcOffset(const QDateTime& value);
/// "+hh:mm" or "-hh:mm".
QString UtcOffsetText(int offsetSeconds);
/// The epoch of the day counts: 1899-12-30.
QDate FiscalEpoch();
/// True for an invalid value or 1899-12-30 (whatever the time).
bool IsEmptyFiscalDate(const QDateTime& value);

// ---------------------------------------------------------------- states

QString IbgeUFCodeToAbbrev(int code);
int UFToIbgeCode(const QString& uf);
bool IsValidUFCode(int code);
bool IsValidUFAbbrev(const QString& uf);

// ---------------------------------------------------------------- date-time texts and offsets

enum class TTimeZoneModoDeteccao : std::uint8_t { tzSistema,
                                                  tzTabelaUF,
                                                  tzManual };

/// Where UTC offsets come from; one process-wide instance, `TimeZoneConf()`.
class TTimeZoneConf {
public:
    TTimeZoneModoDeteccao ModoDeteccao() const;
    void SetModoDeteccao(TTimeZoneModoDeteccao mode);
    QString TimeZoneStr() const;
    /// Validates a manual offset; raises EFiscalError with the system's message when invalid.
    void SetTimeZoneStr(const QString& value);
    /// Copies both values without the setters' checks.
    void Assign(const TTimeZoneConf& other);

private:
    mutable QMutex mutex_;
    TTimeZoneModoDeteccao mode_ = TTimeZoneModoDeteccao::tzSistema;
    QString zone_;
};

TTimeZoneConf& TimeZoneConf();

QString DateTimeToXmlText(const QDateTime& value);
QString DateTimeToXmlTextWithOffset(const QString& offset, const QDateTime& value);
QString DateTimeToXmlTextForUF(const QString& uf, const QDateTime& value);
QString DateTimeToXmlTextForUFCode(int ufCode, const QDateTime& value);
QDateTime AdjustDateTimeForUF(const QString& uf, const QDateTime& value);
QDateTime AdjustDateTimeForUFCode(int ufCode, const QDateTime& value);
QDateTime GetDateTimeAndOffsetForUF(const QString& uf, const QDateTime& value, QString& offset);
/// The value's own offset when it has one, otherwise the configured offset for the state.
QString GetUtcOffsetForUF(const QString& uf, const QDateTime& value);
QString UtcOffsetByUF(const QString& uf, const QDateTime& value);
QString SystemUtcOffsetText();
bool IsDaylightSavingForUF(const QString& uf, const QDateTime& value);
QDate EasterSunday(int year);
QDate CarnivalTuesday(int year);
/// Start (inclusive midnight) of the season beginning in `year`; invalid when there is none.
QDate DaylightSavingStart(int year);
/// End (inclusive midnight) of the season ending in `year`; invalid when there is none.
QDate DaylightSavingEnd(int year);

// ---------------------------------------------------------------- general

/// The last `width` characters of `width` zeros followed by the number.
QString IntToZeroPadded(qint64 number, int width);
template <class T>
T IfThenVariant(bool flag, const T& ifTrue, const T& ifFalse) { return flag ? ifTrue : ifFalse; }
/// True when the tag begins with one of the entries of a "|a|b|" list.
bool IsInTagList(const QString& tag, const QString& list);
/// 1-based position of `sub` in `text` at or after `start`; 0 when absent.
int PosFrom(const QString& sub, const QString& text, int start);
QString OnlyDigits(const QString& text);
/// Removes leading and trailing blanks and control characters.
QString TrimControls(const QString& text);

// ---------------------------------------------------------------- checks

bool IsValidCpf(const QString& text);
bool IsValidCnpj(const QString& text);
bool IsValidCnpjCpf(const QString& text);
bool IsValidIE(const QString& ie, const QString& uf);
bool IsValidYearMonth(const QString& text);
bool IsValidMunicipalityCode(int code);
/// 1 listed, 0 check digit right but not listed, -1 otherwise.
int CheckCountryCode(int code);
bool IsValidServiceListCode(int item);
bool IsValidReferencedModel(int model, double version);
bool IsValidSuframa(const QString& text);
bool IsDigitsOnly(const QString& text);

// ---------------------------------------------------------------- XML text

/// Escapes &, <, >, " and ' for element text and attribute values.
QString XmlEscape(const QString& text);
/// The written form of a text value: accents removed, escaped, blanks collapsed, line breaks
/// replaced, trimmed.
QString NormalizeXmlText(bool removeBlanks, const QString& text, bool removeAccents,
                         bool replaceLineBreaks, const QString& lineBreak = QString());
/// The read form of a text value: CDATA unwrapped, or entities decoded in one pass.
QString DecodeXmlText(const QString& text);

// ---------------------------------------------------------------- access key

bool IsAllowedRandomCode(qint64 code, qint64 documentNumber, int digits);
/// True only for exactly 43 digits; `digit` receives the modulo-11 check digit.
bool AccessKeyCheckDigitOk(const QString& first43, int& digit);
bool IsValidAccessKey(const QString& key);
QString AccessKeyModel(const QString& key);
int AccessKeyUFCode(const QString& key);
int AccessKeySeries(const QString& key);
int AccessKeyRandomCode(const QString& key);
int AccessKeyEmissionType(const QString& key);
int AccessKeyCheckDigit(const QString& key);
QString AccessKeyIssuerDoc(const QString& key);
