/*
 * Declares the enums that only the NF-e and NFC-e code uses, and the functions that turn their
 * values into texts, numbers, schema names, file stems and printed descriptions. The enums are
 * value types with one-byte storage, and the free functions take one value and return its
 * converted form. A web-service layout can be turned into its schema with LayoutToSchema. That
 * schema can then be named with SchemaNFeToStr or EventSchemaToFileStem, so a layout leads to the
 * files and names that go with it.
 */
#pragma once
// Code tables used by the NF-e and NFC-e alone: model and layout version, web-service layouts
// and schemas, NF-e element codes and the DANFE's printed texts.

#include "fiscal/nfe/model/fisConversao.h"

// Every enum here stores its value in std::uint8_t, and a value-initialised one holds its first
// enumerator, here moNFe.
enum class TfisModeloDF : std::uint8_t { moNFe,
                                         moNFCe };
// ve200 comes first, so TfisVersaoDF{} is ve200. VersionToNumber and NumberToVersion convert these
// to and from numbers.
enum class TfisVersaoDF : std::uint8_t { ve200,
                                         ve300,
                                         ve310,
                                         ve400 };
// QrCodeVersionToStr and QrCodeVersionToNumber give these QR-code versions as text or as a number.
enum class TfisVersaoQrCode : std::uint8_t { veqr000,
                                             veqr100,
                                             veqr200 };
enum class TfisInformacoesDePagamento : std::uint8_t { eipNunca,
                                                       eipAdicionais,
                                                       eipQuadro };
// schErro is the first enumerator, so a value-initialised TSchemaNFe is schErro rather than any
// real schema.
enum class TSchemaNFe : std::uint8_t {
    schErro,
    schNfe,
    schcancNFe,
    schInutNFe,
    schEnvCCe,
    schEnvEventoCancNFe,
    schEnvConfRecebto,
    schEnvEPEC,
    schconsReciNFe,
    schconsSitNFe,
    schconsStatServ,
    schconsCad,
    schenvEvento,
    schconsNFeDest,
    schdownloadNFe,
    schretEnviNFe,
    schadmCscNFCe,
    schdistDFeInt,
    scheventoEPEC,
    schCancSubst,
    schPedProrrog1,
    schPedProrrog2,
    schCanPedProrrog1,
    schCanPedProrrog2,
    schManifDestConfirmacao,
    schManifDestCiencia,
    schManifDestDesconhecimento,
    schManifDestOperNaoRealizada,
    schCompEntrega,
    schCancCompEntrega,
    schAtorInteressadoNFe
};
// LayoutToSchema picks a TSchemaNFe for each layout, and the code pair below gives each layout its
// service name.
enum class TServiceLayoutNFe : std::uint8_t {
    LayNfeRecepcao,
    LayNfeRetRecepcao,
    LayNfeCancelamento,
    LayNfeInutilizacao,
    LayNfeConsulta,
    LayNfeStatusServico,
    LayNfeCadastro,
    LayNFeCCe,
    LayNFeEvento,
    LayNFeEventoAN,
    LayNFeConsNFeDest,
    LayNFeDownloadNFe,
    LayNfeAutorizacao,
    LayNfeRetAutorizacao,
    LayAdministrarCSCNFCe,
    LayDistDFeInt,
    LayNFCeEPEC
};

// Each of these invoice element codes gets a text writer and reader in the ZEDMAR_CODE_PAIR lines
// below.
enum class TInvoicePurpose : std::uint8_t { fnNormal,
                                            fnComplementar,
                                            fnAjuste,
                                            fnDevolucao };
enum class TIntermediaryIndicator : std::uint8_t {
    iiSemOperacao,
    iiOperacaoSemIntermediador,
    iiOperacaoComIntermediador
};
enum class TScaleIndicator : std::uint8_t { ieRelevante,
                                            ieNaoRelevante,
                                            ieNenhum };
enum class TVehicleOperation : std::uint8_t {
    toVendaConcessionaria,
    toFaturamentoDireto,
    toVendaDireta,
    toOutros
};
enum class TVehicleCondition : std::uint8_t { cvAcabado,
                                              cvInacabado,
                                              cvSemiAcabado };
enum class TWeaponType : std::uint8_t { taUsoPermitido,
                                        taUsoRestrito };
enum class TImportIndicator : std::uint8_t { iiNacional,
                                             iiImportado };
enum class TAdRemReductionReason : std::uint8_t { motTranspColetivo,
                                                  motOutros };
enum class TFreightMode : std::uint8_t {
    mfContaEmitente,
    mfContaDestinatario,
    mfContaTerceiros,
    mfProprioRemetente,
    mfProprioDestinatario,
    mfSemFrete
};
enum class TActType : std::uint8_t {
    taNenhum,
    taTermoAcordo,
    taRegimeEspecial,
    taAutorizacaoEspecifica
};
enum class TAuthorizationType : std::uint8_t { taNaoPermite,
                                               taPermite };

// Each line binds an enum to two converter names: the enum-to-text one first and the text-to-enum
// one second.
ZEDMAR_CODE_PAIR(TfisModeloDF, ModelToStr, StrToModel)
ZEDMAR_CODE_PAIR(TInvoicePurpose, InvoicePurposeToStr, StrToInvoicePurpose)
ZEDMAR_CODE_PAIR(TIntermediaryIndicator, IntermediaryIndicatorToStr, StrToIntermediaryIndicator)
ZEDMAR_CODE_PAIR(TScaleIndicator, ScaleIndicatorToStr, StrToScaleIndicator)
ZEDMAR_CODE_PAIR(TVehicleOperation, VehicleOperationToStr, StrToVehicleOperation)
ZEDMAR_CODE_PAIR(TVehicleCondition, VehicleConditionToStr, StrToVehicleCondition)
ZEDMAR_CODE_PAIR(TWeaponType, WeaponTypeToStr, StrToWeaponType)
ZEDMAR_CODE_PAIR(TImportIndicator, ImportIndicatorToStr, StrToImportIndicator)
ZEDMAR_CODE_PAIR(TAdRemReductionReason, AdRemReductionReasonToStr, StrToAdRemReductionReason)
ZEDMAR_CODE_PAIR(TFreightMode, FreightModeToStr, StrToFreightMode)
ZEDMAR_CODE_PAIR(TActType, ActTypeToStr, StrToActType)
ZEDMAR_CODE_PAIR(TServiceLayoutNFe, LayoutToServiceName, ServiceNameToLayout)
ZEDMAR_CODE_PAIR(TAuthorizationType, AuthorizationTypeToStr, StrToAuthorizationType)

/// The namespace of the national NF-e layout ("http://www.portalfiscal.inf.br/nfe").
QString NFeNamespace();

// The QR-code and layout versions have only a text writer here, not a paired reader.
QString QrCodeVersionToStr(TfisVersaoQrCode member);
QString VersionToStr(TfisVersaoDF member);

// Maps a web-service layout to the schema its messages use.
TSchemaNFe LayoutToSchema(TServiceLayoutNFe layout);
QString SchemaNFeToStr(TSchemaNFe schema);
QString EventSchemaToFileStem(TSchemaNFe schema);
QString ModelToName(TfisModeloDF model);
double QrCodeVersionToNumber(TfisVersaoQrCode member);
double VersionToNumber(TfisVersaoDF member);
// Returns the layout version for a number and reports its outcome through ok, so the caller can
// tell a match from a fallback value.
TfisVersaoDF NumberToVersion(bool& ok, double number);
// The freight-mode text also takes the layout version, so the same mode can be worded differently
// under another version.
QString FreightModeToText(TFreightMode member, TfisVersaoDF version);

QString VehicleOperationToText(TVehicleOperation member);
QString VehicleConditionToText(TVehicleCondition member);
QString WeaponTypeToText(TWeaponType member);
// Restriction, kind and type codes come in as integers, while colour, fuel and VIN-condition codes
// come in as text.
QString VehicleRestrictionToText(int code);
QString VehicleKindToText(int code);
QString VehicleTypeToText(int code);
QString VehicleColorToText(const QString& code);
QString FuelTypeToText(const QString& code);
QString VinConditionToText(const QString& code);

/// The NF-e family's event-code reader ("110112" is the cancellation by substitution here).
TEventTypeDFe StrToEventTypeNFe(bool& ok, const QString& code);
