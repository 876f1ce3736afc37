/*
 * Defines the NFe-specific conversions: code tables expanded by ZEDMAR_DEFINE_PAIR, version and QR
 * code writers, the NFe event-code reader, schema and layout mappings, and printed texts for
 * freight and vehicle data. Code tables go through the generic StrToEnumerated and
 * EnumeratedToStr, while schema and layout mappings use ordinal-indexed arrays or switches. Most
 * printed texts come from fromTable, which picks a UTF-8 literal by zero-based index and returns
 * empty when out of range; the vehicle kind, type, colour and fuel texts turn that empty result
 * into a fallback. All tables are constant and no function keeps state between calls.
 */
#include "fiscal/nfe/model/fisConversaoNFe.h"
#include <cmath>

// Casts an ordinal to a member, so the rows below name members by position. A row is only as right
// as the member order of the enumeration it casts into.
#define ORD(Enum, n) static_cast<Enum>(n)

// Each use puts the rows in an anonymous-namespace array and defines the accessor, writer and
// reader over that one array. For the service-name rows, "RecepcaoEvento" is listed for ordinals
// 7, 8 and 9: writing any of them gives "RecepcaoEvento", while reading it gives ordinal 9, the
// last match.
#define ZEDMAR_DEFINE_PAIR(Enum, Writer, Reader, ...)                                   \
    namespace {                                                                         \
    constexpr TCodeRow<Enum> Reader##Rows[] = {__VA_ARGS__};                            \
    }                                                                                   \
    std::span<const TCodeRow<Enum>> Reader##Table() { return Reader##Rows; }            \
    QString Writer(Enum member) { return EnumeratedToStr<Enum>(member, Reader##Rows); } \
    Enum Reader(bool& ok, const QString& text) { return StrToEnumerated<Enum>(ok, text, Reader##Rows); }

// Reading "55" gives moNFe and "65" gives moNFCe. Any other text also gives moNFe, but with ok
// false.
ZEDMAR_DEFINE_PAIR(TfisModeloDF, ModelToStr, StrToModel, {"55", TfisModeloDF::moNFe},
                   {"65", TfisModeloDF::moNFCe})
ZEDMAR_DEFINE_PAIR(TInvoicePurpose, InvoicePurposeToStr, StrToInvoicePurpose,
                   {"1", ORD(TInvoicePurpose, 0)}, {"2", ORD(TInvoicePurpose, 1)},
                   {"3", ORD(TInvoicePurpose, 2)}, {"4", ORD(TInvoicePurpose, 3)})
ZEDMAR_DEFINE_PAIR(TIntermediaryIndicator, IntermediaryIndicatorToStr, StrToIntermediaryIndicator,
                   {"", ORD(TIntermediaryIndicator, 0)}, {"0", ORD(TIntermediaryIndicator, 1)},
                   {"1", ORD(TIntermediaryIndicator, 2)})
ZEDMAR_DEFINE_PAIR(TScaleIndicator, ScaleIndicatorToStr, StrToScaleIndicator,
                   {"S", ORD(TScaleIndicator, 0)}, {"N", ORD(TScaleIndicator, 1)},
                   {"", ORD(TScaleIndicator, 2)})
ZEDMAR_DEFINE_PAIR(TVehicleOperation, VehicleOperationToStr, StrToVehicleOperation,
                   {"1", ORD(TVehicleOperation, 0)}, {"2", ORD(TVehicleOperation, 1)},
                   {"3", ORD(TVehicleOperation, 2)}, {"0", ORD(TVehicleOperation, 3)})
ZEDMAR_DEFINE_PAIR(TVehicleCondition, VehicleConditionToStr, StrToVehicleCondition,
                   {"1", ORD(TVehicleCondition, 0)}, {"2", ORD(TVehicleCondition, 1)},
                   {"3", ORD(TVehicleCondition, 2)})
ZEDMAR_DEFINE_PAIR(TWeaponType, WeaponTypeToStr, StrToWeaponType, {"0", ORD(TWeaponType, 0)},
                   {"1", ORD(TWeaponType, 1)})
ZEDMAR_DEFINE_PAIR(TImportIndicator, ImportIndicatorToStr, StrToImportIndicator,
                   {"0", ORD(TImportIndicator, 0)}, {"1", ORD(TImportIndicator, 1)})
ZEDMAR_DEFINE_PAIR(TAdRemReductionReason, AdRemReductionReasonToStr, StrToAdRemReductionReason,
                   {"1", ORD(TAdRemReductionReason, 0)}, {"9", ORD(TAdRemReductionReason, 1)})
ZEDMAR_DEFINE_PAIR(TFreightMode, FreightModeToStr, StrToFreightMode,
                   {"0", ORD(TFreightMode, 0)}, {"1", ORD(TFreightMode, 1)},
                   {"2", ORD(TFreightMode, 2)}, {"3", ORD(TFreightMode, 3)},
                   {"4", ORD(TFreightMode, 4)}, {"9", ORD(TFreightMode, 5)})
ZEDMAR_DEFINE_PAIR(TActType, ActTypeToStr, StrToActType, {"", ORD(TActType, 0)},
                   {"08", ORD(TActType, 1)}, {"10", ORD(TActType, 2)}, {"12", ORD(TActType, 3)})
ZEDMAR_DEFINE_PAIR(TServiceLayoutNFe, LayoutToServiceName, ServiceNameToLayout,
                   {"NfeRecepcao", ORD(TServiceLayoutNFe, 0)},
                   {"NfeRetRecepcao", ORD(TServiceLayoutNFe, 1)},
                   {"NfeCancelamento", ORD(TServiceLayoutNFe, 2)},
                   {"NfeInutilizacao", ORD(TServiceLayoutNFe, 3)},
                   {"NfeConsultaProtocolo", ORD(TServiceLayoutNFe, 4)},
                   {"NfeStatusServico", ORD(TServiceLayoutNFe, 5)},
                   {"NfeConsultaCadastro", ORD(TServiceLayoutNFe, 6)},
                   {"RecepcaoEvento", ORD(TServiceLayoutNFe, 7)},
                   {"RecepcaoEvento", ORD(TServiceLayoutNFe, 8)},
                   {"RecepcaoEvento", ORD(TServiceLayoutNFe, 9)},
                   {"NfeConsultaDest", ORD(TServiceLayoutNFe, 10)},
                   {"NfeDownloadNF", ORD(TServiceLayoutNFe, 11)},
                   {"NfeAutorizacao", ORD(TServiceLayoutNFe, 12)},
                   {"NfeRetAutorizacao", ORD(TServiceLayoutNFe, 13)},
                   {"AdministrarCSCNFCe", ORD(TServiceLayoutNFe, 14)},
                   {"NFeDistribuicaoDFe", ORD(TServiceLayoutNFe, 15)},
                   {"EventoEPEC", ORD(TServiceLayoutNFe, 16)})
ZEDMAR_DEFINE_PAIR(TAuthorizationType, AuthorizationTypeToStr, StrToAuthorizationType,
                   {"0", ORD(TAuthorizationType, 0)}, {"1", ORD(TAuthorizationType, 1)})

namespace {
// Only writers are defined over these two row lists, so the QR and layout versions have no text
// reader here. NumberToVersion is the route from a number back to a version.
constexpr TCodeRow<TfisVersaoQrCode> QrRows[] = {
    {"0", TfisVersaoQrCode::veqr000}, {"1", TfisVersaoQrCode::veqr100}, {"2", TfisVersaoQrCode::veqr200}};
constexpr TCodeRow<TfisVersaoDF> VersionRows[] = {
    {"2.00", TfisVersaoDF::ve200}, {"3.00", TfisVersaoDF::ve300}, {"3.10", TfisVersaoDF::ve310}, {"4.00", TfisVersaoDF::ve400}};
// Lookup is linear and no code repeats, so row order matters only for the first row. "-99999"
// makes teNaoMapeado the fallback. Example: "110111" reads as ordinal 2, teCancelamento, with ok
// true; "999999" reads as teNaoMapeado with ok false.
constexpr TCodeRow<TEventTypeDFe> NFeEventRows[] = {
    {"-99999", ORD(TEventTypeDFe, 0)}, {"110110", ORD(TEventTypeDFe, 1)}, {"110111", ORD(TEventTypeDFe, 2)}, {"110112", ORD(TEventTypeDFe, 53)}, {"110140", ORD(TEventTypeDFe, 13)}, {"111500", ORD(TEventTypeDFe, 20)}, {"111501", ORD(TEventTypeDFe, 21)}, {"111502", ORD(TEventTypeDFe, 22)}, {"111503", ORD(TEventTypeDFe, 23)}, {"210200", ORD(TEventTypeDFe, 3)}, {"210210", ORD(TEventTypeDFe, 4)}, {"210220", ORD(TEventTypeDFe, 5)}, {"210240", ORD(TEventTypeDFe, 6)}, {"610600", ORD(TEventTypeDFe, 14)}, {"610614", ORD(TEventTypeDFe, 37)}, {"790700", ORD(TEventTypeDFe, 42)}, {"990900", ORD(TEventTypeDFe, 19)}, {"990910", ORD(TEventTypeDFe, 29)}, {"110180", ORD(TEventTypeDFe, 55)}, {"610554", ORD(TEventTypeDFe, 40)}, {"610510", ORD(TEventTypeDFe, 38)}, {"610615", ORD(TEventTypeDFe, 41)}, {"610610", ORD(TEventTypeDFe, 31)}, {"110130", ORD(TEventTypeDFe, 64)}, {"110131", ORD(TEventTypeDFe, 65)}, {"110150", ORD(TEventTypeDFe, 66)}, {"610130", ORD(TEventTypeDFe, 67)}, {"610131", ORD(TEventTypeDFe, 68)}, {"610601", ORD(TEventTypeDFe, 17)}};

// Decodes the i-th literal as UTF-8, which the accented texts need. Any i outside the list,
// negative included, gives an empty QString.
QString fromTable(int i, std::initializer_list<const char*> texts)
{
    if (i < 0 || i >= int(texts.size()))
        return QString();
    return QString::fromUtf8(texts.begin()[i]);
}
} // namespace

QString QrCodeVersionToStr(TfisVersaoQrCode member)
{
    return EnumeratedToStr<TfisVersaoQrCode>(member, QrRows);
}
QString VersionToStr(TfisVersaoDF member) { return EnumeratedToStr<TfisVersaoDF>(member, VersionRows); }

// Matches TStrToEventTypeFunc, so it can be added to the event registry under a family.
TEventTypeDFe StrToEventTypeNFe(bool& ok, const QString& code)
{
    return StrToEnumerated<TEventTypeDFe>(ok, code, NFeEventRows);
}

// Maps by ordinal through 17 entries in the order of the service-name rows. The three
// RecepcaoEvento layouts (7 to 9) share schenvEvento, ordinals 0 and 12 both give schNfe, and
// ordinal 17 or above gives schErro.
TSchemaNFe LayoutToSchema(TServiceLayoutNFe layout)
{
    using S = TSchemaNFe;
    static const S schemas[] = {S::schNfe, S::schconsReciNFe, S::schcancNFe, S::schInutNFe,
                                S::schconsSitNFe, S::schconsStatServ, S::schconsCad,
                                S::schenvEvento, S::schenvEvento, S::schenvEvento,
                                S::schconsNFeDest, S::schdownloadNFe, S::schNfe,
                                S::schretEnviNFe, S::schadmCscNFCe, S::schdistDFeInt,
                                S::scheventoEPEC};
    const int i = int(layout);
    return i < 17 ? schemas[i] : S::schErro;
}

// Indexed by the schema's ordinal, so it holds only while the names follow TSchemaNFe's
// declaration order.
QString SchemaNFeToStr(TSchemaNFe schema)
{
    static const char* const names[] = {
        "schErro", "schNfe", "schcancNFe", "schInutNFe", "schEnvCCe", "schEnvEventoCancNFe",
        "schEnvConfRecebto", "schEnvEPEC", "schconsReciNFe", "schconsSitNFe", "schconsStatServ",
        "schconsCad", "schenvEvento", "schconsNFeDest", "schdownloadNFe", "schretEnviNFe",
        "schadmCscNFCe", "schdistDFeInt", "scheventoEPEC", "schCancSubst", "schPedProrrog1",
        "schPedProrrog2", "schCanPedProrrog1", "schCanPedProrrog2", "schManifDestConfirmacao",
        "schManifDestCiencia", "schManifDestDesconhecimento", "schManifDestOperNaoRealizada",
        "schCompEntrega", "schCancCompEntrega", "schAtorInteressadoNFe"};
    const int i = int(schema);
    // Drops the first three characters, so "schNfe" gives "Nfe" and "schErro" gives "Erro". An
    // ordinal past the 31 names gives an empty string.
    return i < int(std::size(names)) ? QString::fromLatin1(names[i] + 3) : QString();
}

// The stem is "e" followed by the event code, and the codes match NFeEventRows: schcancNFe gives
// "e110111", the code read as teCancelamento. Any unlisted schema gives an empty string.
QString EventSchemaToFileStem(TSchemaNFe schema)
{
    using S = TSchemaNFe;
    switch (schema) {
    case S::schEnvCCe: return QStringLiteral("e110110");
    case S::schcancNFe: return QStringLiteral("e110111");
    case S::schCancSubst: return QStringLiteral("e110112");
    case S::schEnvEPEC: return QStringLiteral("e110140");
    case S::schPedProrrog1: return QStringLiteral("e111500");
    case S::schPedProrrog2: return QStringLiteral("e111501");
    case S::schCanPedProrrog1: return QStringLiteral("e111502");
    case S::schCanPedProrrog2: return QStringLiteral("e111503");
    case S::schManifDestConfirmacao: return QStringLiteral("e210200");
    case S::schManifDestCiencia: return QStringLiteral("e210210");
    case S::schManifDestDesconhecimento: return QStringLiteral("e210220");
    case S::schManifDestOperNaoRealizada: return QStringLiteral("e210240");
    case S::schCompEntrega: return QStringLiteral("e110130");
    case S::schCancCompEntrega: return QStringLiteral("e110131");
    case S::schAtorInteressadoNFe: return QStringLiteral("e110150");
    default: return QString();
    }
}

// Any model other than moNFCe is named "NFe", including a value that no row covers.
QString ModelToName(TfisModeloDF model)
{
    return model == TfisModeloDF::moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe");
}

// Returns the member's ordinal as a number, so the result depends only on declaration order.
double QrCodeVersionToNumber(TfisVersaoQrCode member)
{
    return double(int(member));
}

double VersionToNumber(TfisVersaoDF member)
{
    switch (member) {
    case TfisVersaoDF::ve200: return 2.0;
    case TfisVersaoDF::ve300: return 3.0;
    case TfisVersaoDF::ve310: return 3.1;
    case TfisVersaoDF::ve400: return 4.0;
    }
    // Only a value outside the four listed members gets past the switch, and it yields 0.
    return 0;
}

TfisVersaoDF NumberToVersion(bool& ok, double number)
{
    // ok is true on every call, because every number maps to some version and there is no range
    // check.
    ok = true;
    // Compared in hundredths so that 3.1 parsed from "3.10" is not taken as just below 3.1.
    const long long hundredths = std::llround(number * 100.0);
    // Thresholds on hundredths: 2.5 gives 250 and ve200, 3.05 gives 305 and ve300, 3.1 gives 310
    // and ve310, and 4.0 or more gives ve400. Negative numbers fall to ve200.
    if (hundredths < 300)
        return TfisVersaoDF::ve200;
    if (hundredths < 310)
        return TfisVersaoDF::ve300;
    if (hundredths < 400)
        return TfisVersaoDF::ve310;
    return TfisVersaoDF::ve400;
}

QString FreightModeToText(TFreightMode member, TfisVersaoDF version)
{
    const bool v4 = version == TfisVersaoDF::ve400;
    // Only ve400 changes the labels of ordinals 0 and 1. Ordinal 5 prints code 9, matching the
    // freight-mode row that writes "9" for that ordinal, and an unknown ordinal gives an empty
    // string.
    switch (int(member)) {
    case 0: return v4 ? QStringLiteral("0 - REMETENTE") : QStringLiteral("0 - EMITENTE");
    case 1: return v4 ? QStringLiteral("1 - DESTINATARIO") : QStringLiteral("1 - DEST/REM");
    case 2: return QStringLiteral("2 - TERCEIROS");
    case 3: return QStringLiteral("3 - PROP/REMT");
    case 4: return QStringLiteral("4 - PROP/DEST");
    case 5: return QStringLiteral("9 - SEM FRETE");
    default: return QString();
    }
}

QString VehicleOperationToText(TVehicleOperation member)
{
    // Texts follow the ordinal order of the vehicle-operation rows, so ordinal 3 prints
    // "0-OUTROS", just as it writes code "0".
    return fromTable(int(member), {"1-VENDA CONCESSIONÁRIA", "2-FAT. DIRETO CONS. FINAL",
                                   "3-VENDA DIRETA", "0-OUTROS"});
}

QString VehicleConditionToText(TVehicleCondition member)
{
    return fromTable(int(member), {"1-ACABADO", "2-INACABADO", "3-SEMI-ACABADO"});
}

QString WeaponTypeToText(TWeaponType member)
{
    return fromTable(int(member), {"0-USO PERMITIDO", "1-USO RESTRITO"});
}

QString VehicleRestrictionToText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("0-NÃO HÁ");
    case 1: return QStringLiteral("1-ALIENAÇÃO FIDUCIÁRIA");
    case 2: return QStringLiteral("2-RESERVA DE DOMICÍLIO");
    case 3: return QStringLiteral("3-RESERVA DE DOMÍNIO");
    case 4: return QStringLiteral("4-PENHOR DE VEÍCULOS");
    case 9: return QStringLiteral("9-OUTRAS");
    // Codes 5 to 8 and every other unlisted code print the number directly followed by the
    // fallback text, so 7 gives "7NÃO DEFINIDO".
    default: return QString::number(code) + QStringLiteral("NÃO DEFINIDO");
    }
}

QString VehicleKindToText(int code)
{
    // The code is one-based, hence code - 1. 3 gives "03-MISTO", while 0 or 8 fall outside the
    // seven entries and print "0NÃO DEFINIDA" or "8NÃO DEFINIDA".
    const QString t = fromTable(code - 1, {"01-PASSAGEIRO", "02-CARGA", "03-MISTO", "04-CORRIDA",
                                           "05-TRAÇÃO", "06-ESPECIAL", "07-COLEÇÃO"});
    return t.isEmpty() ? QString::number(code) + QStringLiteral("NÃO DEFINIDA") : t;
}

QString VehicleTypeToText(int code)
{
    // Uses the same one-based lookup over 26 entries: 14 gives "14-CAMINHÃO" and 27 gives "27NÃO
    // DEFINIDO".
    const QString t = fromTable(
        code - 1,
        {"01-BICICLETA", "02-CICLOMOTOR", "03-MOTONETA", "04-MOTOCICLETA", "05-TRICICLO",
         "06-AUTOMÓVEL", "07-MICROONIBUS", "08-ONIBUS", "09-BONDE", "10-REBOQUE",
         "11-SEMI-REBOQUE", "12-CHARRETE", "13-CAMIONETA", "14-CAMINHÃO", "15-CARROÇA",
         "16-CARRO DE MÃO", "17-CAMINHÃO TRATOR", "18-TRATOR DE RODAS", "19-TRATOR DE ESTEIRAS",
         "20-TRATOR MISTO", "21-QUADRICICLO", "22-CHASSI/PLATAFORMA", "23-CAMINHONETE",
         "24-SIDE-CAR", "25-UTILITÁRIO", "26-MOTOR-CASA"});
    return t.isEmpty() ? QString::number(code) + QStringLiteral("NÃO DEFINIDO") : t;
}

QString VehicleColorToText(const QString& code)
{
    // A text that is not a number converts to 0 under QString::toInt, indexes -1 and falls back.
    // The fallback keeps the caller's own text, so "02" gives "02-AZUL" and "X" gives "XNÃO
    // DEFINIDA".
    const QString t = fromTable(
        code.toInt() - 1,
        {"01-AMARELO", "02-AZUL", "03-BEGE", "04-BRANCA", "05-CINZA", "06-DOURADA", "07-GRENÁ",
         "08-LARANJA", "09-MARROM", "10-PRATA", "11-PRETA", "12-ROSA", "13-ROXA", "14-VERDE",
         "15-VERMELHA", "16-FANTASIA"});
    return t.isEmpty() ? code + QStringLiteral("NÃO DEFINIDA") : t;
}

QString FuelTypeToText(const QString& code)
{
    // Follows the colour scheme over 18 entries: "18" gives "18-GASOLINA/ELÉTRICO" and "19" gives
    // "19NÃO DEFINIDO".
    const QString t = fromTable(
        code.toInt() - 1,
        {"01-ÁLCOOL", "02-GASOLINA", "03-DIESEL", "04-GASOGÊNIO", "05-GÁS METANO",
         "06-ELETRICO/F INTERNA", "07-ELETRICO/F EXTERNA", "08-GASOLINA/GNC", "09-ÁLCOOL/GNC",
         "10-DIESEL / GNC", "11-VIDE CAMPO OBSERVAÇÃO", "12-ÁLCOOL/GNV", "13-GASOLINA/GNV",
         "14-DIESEL/GNV", "15-GÁS NATURAL VEICULAR", "16-ÁLCOOL/GASOLINA",
         "17-GASOLINA/ÁLCOOL/GNV", "18-GASOLINA/ELÉTRICO"});
    return t.isEmpty() ? code + QStringLiteral("NÃO DEFINIDO") : t;
}

QString VinConditionToText(const QString& code)
{
    // The comparison is exact and case-sensitive, so "r" is not recognised and prints the
    // fallback.
    if (code == QLatin1StringView("R"))
        return QStringLiteral("R-REMARCADO");
    if (code == QLatin1StringView("N"))
        return QStringLiteral("N-NORMAL");
    return QStringLiteral("NÃO DEFINIDA");
}

QString NFeNamespace()
{
    // Returns the same constant text on every call, independent of model or version.
    return QStringLiteral("http://www.portalfiscal.inf.br/nfe");
}
