#pragma once
// Access-key builder, random code, document-number checks of the NF-e writer, the XML
// Signature template routines, the CSRT hash and the IBGE municipality lookups.

#include <QDateTime>
#include <QString>

/// Digest of the signature template (anything but SHA-256 and SHA-512 means SHA-1).
enum class TSSLDgst : std::uint8_t {
    dgstMD2,
    dgstMD4,
    dgstMD5,
    dgstRMD160,
    dgstSHA,
    dgstSHA1,
    dgstSHA256,
    dgstSHA512
};

/// The 44-digit key. `code` 0 or -1 draws a random code, -2 or below writes zeros; `extra` -1
/// means no extra digit.
QString BuildAccessKey(int ufCode, const QDateTime& issued, const QString& cnpjCpf, int serie,
                       int number, int emissionType, int code, int model, int extra = -1);
/// A uniformly drawn code of `digits` digits from the system's cryptographic generator,
/// allowed for the document number.
int GenerateRandomCode(qint64 documentNumber, int digits);
/// Groups of four digits separated by blanks.
QString FormatAccessKey(const QString& key);
/// Nine characters as "000.000.000".
QString FormatDocumentNumber(const QString& number);

bool IsValidExportRegistry(const QString& re);
bool IsValidDrawbackAct(const QString& number);
bool IsValidRecopiNumber(const QString& number);
bool IsValidNveCode(const QString& code);

bool XmlHasSignature(const QString& xml);
QString BuildSignatureTemplate(const QString& referenceId, bool includeCertificate,
                               const QString& signatureAttributes = QString(),
                               TSSLDgst digest = TSSLDgst::dgstSHA1);
/// The Id value that the signature references; raises EZERuDFeException on a broken quote.
QString ExtractSignatureUri(const QString& xml, const QString& element = QString(),
                            const QString& idAttribute = QString());
QString EnsureElementNamespace(const QString& xml, const QString& element, const QString& ns);

/// Base64 of the SHA-1 of the CSRT followed by the access key.
QString ComputeCsrtHash(const QString& csrt, const QString& accessKey);

/// Name and UF of a municipality by its IBGE code (both empty when unknown). With `raise`,
/// a failure of the lookup raises EZERuDFeException.
void LookupCityByIbgeCode(int code, const QString& cacheFolder, bool raise, QString& city,
                          QString& uf);
/// IBGE code of a municipality by name and UF (letter case and accents ignored); 0 when
/// unknown.
int LookupIbgeCodeByCity(const QString& city, const QString& uf, const QString& cacheFolder);
