/*
 * Converts fiscal enumerations to and from the short text codes written in the documents, plus a
 * few printed descriptions. Most enumerations get their code table from the pair macro, which
 * builds a constant row array and the writer, reader and span accessor over it. ICMS CST keeps
 * separate write, read and field-code tables, because several members share one written code.
 * Event types use two 74-slot arrays indexed by member ordinal for codes and names. A lock-guarded
 * registry maps a document family name to the converter that turns an event code into a member,
 * and the NF-e converter is always registered first.
 */
#include "fiscal/nfe/model/fisConversao.h"

#include "fiscal/nfe/model/ZERuDFeException.h"
#include "fiscal/nfe/model/fisConversaoNFe.h"

#include <QMetaEnum>
#include <QReadWriteLock>
#include <array>

namespace {

template <class E, std::size_t N>
using Rows = std::array<TCodeRow<E>, N>;

} // namespace

// Each use expands to a constant array named after the reader (for example StrToEnvironmentRows),
// a reader-named Table() accessor returning a span over it, and the writer and reader functions,
// which pass that same array to EnumeratedToStr and StrToEnumerated. The variadic part is the row
// list, so one table drives both directions; a row whose text is empty gives a member the empty
// code (as with TEcfModel member 0 or TCardBrand::bcNenhum), and rows need not follow member order
// (TTotalIndicator writes member 1 as "0" and member 0 as "1").
#define ZEDMAR_DEFINE_PAIR(Enum, Writer, Reader, ...)                                   \
    namespace {                                                                         \
    constexpr TCodeRow<Enum> Reader##Rows[] = {__VA_ARGS__};                            \
    }                                                                                   \
    std::span<const TCodeRow<Enum>> Reader##Table() { return Reader##Rows; }            \
    QString Writer(Enum member) { return EnumeratedToStr<Enum>(member, Reader##Rows); } \
    Enum Reader(bool& ok, const QString& text) { return StrToEnumerated<Enum>(ok, text, Reader##Rows); }

using E1 = TfisTipoAmbiente;
// Defines StrToEnvironmentRows, StrToEnvironmentTable, EnvironmentToStr and StrToEnvironment over
// two rows: "1" for production and "2" for homologation.
ZEDMAR_DEFINE_PAIR(TfisTipoAmbiente, EnvironmentToStr, StrToEnvironment,
                   {"1", E1::taProducao}, {"2", E1::taHomologacao})

using E2 = TfisTipoEmissao;
// Nine emission types with single-digit codes "1" to "9"; these rows are the only link between a
// member and the digit written for it.
ZEDMAR_DEFINE_PAIR(TfisTipoEmissao, EmissionTypeToStr, StrToEmissionType,
                   {"1", E2::teNormal}, {"2", E2::teContingencia}, {"3", E2::teSCAN},
                   {"4", E2::teDPEC}, {"5", E2::teFSDA}, {"6", E2::teSVCAN}, {"7", E2::teSVCRS},
                   {"8", E2::teSVCSP}, {"9", E2::teOffLine})

using E3 = TfisTipoImpressao;
// Print type codes start at "0", unlike the environment and emission tables above, which start at
// "1".
ZEDMAR_DEFINE_PAIR(TfisTipoImpressao, PrintTypeToStr, StrToPrintType,
                   {"0", E3::tiSemGeracao}, {"1", E3::tiRetrato}, {"2", E3::tiPaisagem},
                   {"3", E3::tiSimplificado}, {"4", E3::tiNFCe}, {"5", E3::tiMsgEletronica})

#define ORD(Enum, n) static_cast<Enum>(n)

ZEDMAR_DEFINE_PAIR(TPaymentIndicator, PaymentIndicatorToStr, StrToPaymentIndicator,
                   {"0", ORD(TPaymentIndicator, 0)}, {"1", ORD(TPaymentIndicator, 1)},
                   {"2", ORD(TPaymentIndicator, 2)}, {"", ORD(TPaymentIndicator, 3)})
ZEDMAR_DEFINE_PAIR(TIssueProcess, IssueProcessToStr, StrToIssueProcess,
                   {"0", ORD(TIssueProcess, 0)}, {"1", ORD(TIssueProcess, 1)},
                   {"2", ORD(TIssueProcess, 2)}, {"3", ORD(TIssueProcess, 3)})
ZEDMAR_DEFINE_PAIR(TOperationType, OperationTypeToStr, StrToOperationType,
                   {"0", ORD(TOperationType, 0)}, {"1", ORD(TOperationType, 1)})
ZEDMAR_DEFINE_PAIR(TDestinationIndicator, DestinationIndicatorToStr, StrToDestinationIndicator,
                   {"1", ORD(TDestinationIndicator, 0)}, {"2", ORD(TDestinationIndicator, 1)},
                   {"3", ORD(TDestinationIndicator, 2)})
ZEDMAR_DEFINE_PAIR(TFinalConsumerIndicator, FinalConsumerIndicatorToStr,
                   StrToFinalConsumerIndicator, {"0", ORD(TFinalConsumerIndicator, 0)},
                   {"1", ORD(TFinalConsumerIndicator, 1)})
ZEDMAR_DEFINE_PAIR(TPresenceIndicator, PresenceIndicatorToStr, StrToPresenceIndicator,
                   {"0", ORD(TPresenceIndicator, 0)}, {"1", ORD(TPresenceIndicator, 1)},
                   {"2", ORD(TPresenceIndicator, 2)}, {"3", ORD(TPresenceIndicator, 3)},
                   {"4", ORD(TPresenceIndicator, 4)}, {"5", ORD(TPresenceIndicator, 5)},
                   {"9", ORD(TPresenceIndicator, 6)})
ZEDMAR_DEFINE_PAIR(TEcfModel, EcfModelToStr, StrToEcfModel, {"", ORD(TEcfModel, 0)},
                   {"2B", ORD(TEcfModel, 1)}, {"2C", ORD(TEcfModel, 2)}, {"2D", ORD(TEcfModel, 3)})
ZEDMAR_DEFINE_PAIR(TRecipientIeIndicator, RecipientIeIndicatorToStr, StrToRecipientIeIndicator,
                   {"1", ORD(TRecipientIeIndicator, 0)}, {"2", ORD(TRecipientIeIndicator, 1)},
                   {"9", ORD(TRecipientIeIndicator, 2)})
ZEDMAR_DEFINE_PAIR(TTotalIndicator, TotalIndicatorToStr, StrToTotalIndicator,
                   {"0", ORD(TTotalIndicator, 1)}, {"1", ORD(TTotalIndicator, 0)})
ZEDMAR_DEFINE_PAIR(TTransportRoute, TransportRouteToStr, StrToTransportRoute,
                   {"1", ORD(TTransportRoute, 0)}, {"2", ORD(TTransportRoute, 1)},
                   {"3", ORD(TTransportRoute, 2)}, {"4", ORD(TTransportRoute, 3)},
                   {"5", ORD(TTransportRoute, 4)}, {"6", ORD(TTransportRoute, 5)},
                   {"7", ORD(TTransportRoute, 6)}, {"8", ORD(TTransportRoute, 7)},
                   {"9", ORD(TTransportRoute, 8)}, {"10", ORD(TTransportRoute, 9)},
                   {"11", ORD(TTransportRoute, 10)}, {"12", ORD(TTransportRoute, 11)},
                   {"13", ORD(TTransportRoute, 12)})
ZEDMAR_DEFINE_PAIR(TImportIntermediation, ImportIntermediationToStr, StrToImportIntermediation,
                   {"1", ORD(TImportIntermediation, 0)}, {"2", ORD(TImportIntermediation, 1)},
                   {"3", ORD(TImportIntermediation, 2)})
ZEDMAR_DEFINE_PAIR(TProcessOrigin, ProcessOriginToStr, StrToProcessOrigin,
                   {"0", ORD(TProcessOrigin, 0)}, {"1", ORD(TProcessOrigin, 1)},
                   {"2", ORD(TProcessOrigin, 2)}, {"3", ORD(TProcessOrigin, 3)},
                   {"9", ORD(TProcessOrigin, 4)})
ZEDMAR_DEFINE_PAIR(TPaymentForm, PaymentFormToStr, StrToPaymentForm,
                   {"01", ORD(TPaymentForm, 0)}, {"02", ORD(TPaymentForm, 1)},
                   {"03", ORD(TPaymentForm, 2)}, {"04", ORD(TPaymentForm, 3)},
                   {"05", ORD(TPaymentForm, 4)}, {"10", ORD(TPaymentForm, 5)},
                   {"11", ORD(TPaymentForm, 6)}, {"12", ORD(TPaymentForm, 7)},
                   {"13", ORD(TPaymentForm, 8)}, {"14", ORD(TPaymentForm, 9)},
                   {"15", ORD(TPaymentForm, 10)}, {"16", ORD(TPaymentForm, 11)},
                   {"17", ORD(TPaymentForm, 12)}, {"18", ORD(TPaymentForm, 13)},
                   {"19", ORD(TPaymentForm, 14)}, {"90", ORD(TPaymentForm, 15)},
                   {"98", ORD(TPaymentForm, 16)}, {"99", ORD(TPaymentForm, 17)})
ZEDMAR_DEFINE_PAIR(TCardBrand, CardBrandToStr, StrToCardBrand,
                   {"01", ORD(TCardBrand, 0)}, {"02", ORD(TCardBrand, 1)},
                   {"03", ORD(TCardBrand, 2)}, {"04", ORD(TCardBrand, 3)},
                   {"05", ORD(TCardBrand, 4)}, {"06", ORD(TCardBrand, 5)},
                   {"07", ORD(TCardBrand, 6)}, {"08", ORD(TCardBrand, 7)},
                   {"09", ORD(TCardBrand, 8)}, {"10", ORD(TCardBrand, 9)},
                   {"11", ORD(TCardBrand, 10)}, {"12", ORD(TCardBrand, 11)},
                   {"13", ORD(TCardBrand, 12)}, {"14", ORD(TCardBrand, 13)},
                   {"15", ORD(TCardBrand, 14)}, {"16", ORD(TCardBrand, 15)},
                   {"17", ORD(TCardBrand, 16)}, {"18", ORD(TCardBrand, 17)},
                   {"19", ORD(TCardBrand, 18)}, {"20", ORD(TCardBrand, 19)},
                   {"21", ORD(TCardBrand, 20)}, {"22", ORD(TCardBrand, 21)},
                   {"23", ORD(TCardBrand, 22)}, {"24", ORD(TCardBrand, 23)},
                   {"25", ORD(TCardBrand, 24)}, {"26", ORD(TCardBrand, 25)},
                   {"27", ORD(TCardBrand, 26)}, {"99", ORD(TCardBrand, 27)},
                   {"", TCardBrand::bcNenhum})
ZEDMAR_DEFINE_PAIR(TPaymentIntegration, PaymentIntegrationToStr, StrToPaymentIntegration,
                   {"", ORD(TPaymentIntegration, 0)}, {"1", ORD(TPaymentIntegration, 1)},
                   {"2", ORD(TPaymentIntegration, 2)})
ZEDMAR_DEFINE_PAIR(TCscOperation, CscOperationToStr, StrToCscOperation,
                   {"1", ORD(TCscOperation, 0)}, {"2", ORD(TCscOperation, 1)},
                   {"3", ORD(TCscOperation, 2)})

// ---- tax situation tables
ZEDMAR_DEFINE_PAIR(TGoodsOrigin, GoodsOriginToStr, StrToGoodsOrigin,
                   {"0", ORD(TGoodsOrigin, 0)}, {"1", ORD(TGoodsOrigin, 1)},
                   {"2", ORD(TGoodsOrigin, 2)}, {"3", ORD(TGoodsOrigin, 3)},
                   {"4", ORD(TGoodsOrigin, 4)}, {"5", ORD(TGoodsOrigin, 5)},
                   {"6", ORD(TGoodsOrigin, 6)}, {"7", ORD(TGoodsOrigin, 7)},
                   {"8", ORD(TGoodsOrigin, 8)}, {"9", ORD(TGoodsOrigin, 9)},
                   {"", ORD(TGoodsOrigin, 10)})
ZEDMAR_DEFINE_PAIR(TIcmsCsosn, CsosnToStr, StrToCsosn, {"", ORD(TIcmsCsosn, 0)},
                   {"101", ORD(TIcmsCsosn, 1)}, {"102", ORD(TIcmsCsosn, 2)},
                   {"103", ORD(TIcmsCsosn, 3)}, {"201", ORD(TIcmsCsosn, 4)},
                   {"202", ORD(TIcmsCsosn, 5)}, {"203", ORD(TIcmsCsosn, 6)},
                   {"300", ORD(TIcmsCsosn, 7)}, {"400", ORD(TIcmsCsosn, 8)},
                   {"500", ORD(TIcmsCsosn, 9)}, {"900", ORD(TIcmsCsosn, 10)})
ZEDMAR_DEFINE_PAIR(TIcmsBaseMode, IcmsBaseModeToStr, StrToIcmsBaseMode,
                   {"0", ORD(TIcmsBaseMode, 0)}, {"1", ORD(TIcmsBaseMode, 1)},
                   {"2", ORD(TIcmsBaseMode, 2)}, {"3", ORD(TIcmsBaseMode, 3)},
                   {"", ORD(TIcmsBaseMode, 4)})
ZEDMAR_DEFINE_PAIR(TIcmsStBaseMode, IcmsStBaseModeToStr, StrToIcmsStBaseMode,
                   {"0", ORD(TIcmsStBaseMode, 0)}, {"1", ORD(TIcmsStBaseMode, 1)},
                   {"2", ORD(TIcmsStBaseMode, 2)}, {"3", ORD(TIcmsStBaseMode, 3)},
                   {"4", ORD(TIcmsStBaseMode, 4)}, {"5", ORD(TIcmsStBaseMode, 5)},
                   {"6", ORD(TIcmsStBaseMode, 6)}, {"", TIcmsStBaseMode::dbisNenhum})
ZEDMAR_DEFINE_PAIR(TIcmsReliefReason, IcmsReliefReasonToStr, StrToIcmsReliefReason,
                   {"1", ORD(TIcmsReliefReason, 0)}, {"2", ORD(TIcmsReliefReason, 1)},
                   {"3", ORD(TIcmsReliefReason, 2)}, {"4", ORD(TIcmsReliefReason, 3)},
                   {"5", ORD(TIcmsReliefReason, 4)}, {"6", ORD(TIcmsReliefReason, 5)},
                   {"7", ORD(TIcmsReliefReason, 6)}, {"8", ORD(TIcmsReliefReason, 7)},
                   {"9", ORD(TIcmsReliefReason, 8)}, {"10", ORD(TIcmsReliefReason, 9)},
                   {"11", ORD(TIcmsReliefReason, 10)}, {"12", ORD(TIcmsReliefReason, 11)},
                   {"16", ORD(TIcmsReliefReason, 12)}, {"90", ORD(TIcmsReliefReason, 13)},
                   {"", TIcmsReliefReason::mdiNenhum})
ZEDMAR_DEFINE_PAIR(TIpiCst, IpiCstToStr, StrToIpiCst, {"00", ORD(TIpiCst, 0)},
                   {"49", ORD(TIpiCst, 1)}, {"50", ORD(TIpiCst, 2)}, {"99", ORD(TIpiCst, 3)},
                   {"01", ORD(TIpiCst, 4)}, {"02", ORD(TIpiCst, 5)}, {"03", ORD(TIpiCst, 6)},
                   {"04", ORD(TIpiCst, 7)}, {"05", ORD(TIpiCst, 8)}, {"51", ORD(TIpiCst, 9)},
                   {"52", ORD(TIpiCst, 10)}, {"53", ORD(TIpiCst, 11)}, {"54", ORD(TIpiCst, 12)},
                   {"55", ORD(TIpiCst, 13)})

#define PIS_ROWS(Enum)                                                                          \
    {"01", ORD(Enum, 0)}, {"02", ORD(Enum, 1)}, {"03", ORD(Enum, 2)}, {"04", ORD(Enum, 3)},     \
        {"05", ORD(Enum, 4)}, {"06", ORD(Enum, 5)}, {"07", ORD(Enum, 6)}, {"08", ORD(Enum, 7)}, \
        {"09", ORD(Enum, 8)}, {"49", ORD(Enum, 9)}, {"50", ORD(Enum, 10)},                      \
        {"51", ORD(Enum, 11)}, {"52", ORD(Enum, 12)}, {"53", ORD(Enum, 13)},                    \
        {"54", ORD(Enum, 14)}, {"55", ORD(Enum, 15)}, {"56", ORD(Enum, 16)},                    \
        {"60", ORD(Enum, 17)}, {"61", ORD(Enum, 18)}, {"62", ORD(Enum, 19)},                    \
        {"63", ORD(Enum, 20)}, {"64", ORD(Enum, 21)}, {"65", ORD(Enum, 22)},                    \
        {"66", ORD(Enum, 23)}, {"67", ORD(Enum, 24)}, {"70", ORD(Enum, 25)},                    \
        {"71", ORD(Enum, 26)}, {"72", ORD(Enum, 27)}, {"73", ORD(Enum, 28)},                    \
        {"74", ORD(Enum, 29)}, {"75", ORD(Enum, 30)}, {"98", ORD(Enum, 31)},                    \
    {                                                                                           \
        "99", ORD(Enum, 32)                                                                     \
    }
ZEDMAR_DEFINE_PAIR(TPisCst, PisCstToStr, StrToPisCst, PIS_ROWS(TPisCst))
ZEDMAR_DEFINE_PAIR(TCofinsCst, CofinsCstToStr, StrToCofinsCst, PIS_ROWS(TCofinsCst))
ZEDMAR_DEFINE_PAIR(TTaxRegime, TaxRegimeToStr, StrToTaxRegime, {"", ORD(TTaxRegime, 2)},
                   {"1", ORD(TTaxRegime, 0)}, {"2", ORD(TTaxRegime, 1)},
                   {"3", ORD(TTaxRegime, 2)})
ZEDMAR_DEFINE_PAIR(TIssqnTaxSituation, IssqnTaxSituationToStr, StrToIssqnTaxSituation,
                   {"", ORD(TIssqnTaxSituation, 0)}, {"N", ORD(TIssqnTaxSituation, 1)},
                   {"R", ORD(TIssqnTaxSituation, 2)}, {"S", ORD(TIssqnTaxSituation, 3)},
                   {"I", ORD(TIssqnTaxSituation, 4)})
ZEDMAR_DEFINE_PAIR(TIssqnSpecialRegime, IssqnSpecialRegimeToStr, StrToIssqnSpecialRegime,
                   {"0", ORD(TIssqnSpecialRegime, 6)}, {"1", ORD(TIssqnSpecialRegime, 0)},
                   {"2", ORD(TIssqnSpecialRegime, 1)}, {"3", ORD(TIssqnSpecialRegime, 2)},
                   {"4", ORD(TIssqnSpecialRegime, 3)}, {"5", ORD(TIssqnSpecialRegime, 4)},
                   {"6", ORD(TIssqnSpecialRegime, 5)})
ZEDMAR_DEFINE_PAIR(TIssEnforceability, IssEnforceabilityToStr, StrToIssEnforceability,
                   {"1", ORD(TIssEnforceability, 0)}, {"2", ORD(TIssEnforceability, 1)},
                   {"3", ORD(TIssEnforceability, 2)}, {"4", ORD(TIssEnforceability, 3)},
                   {"5", ORD(TIssEnforceability, 4)}, {"6", ORD(TIssEnforceability, 5)},
                   {"7", ORD(TIssEnforceability, 6)})
ZEDMAR_DEFINE_PAIR(TIncentiveIndicator, IncentiveIndicatorToStr, StrToIncentiveIndicator,
                   {"1", ORD(TIncentiveIndicator, 0)}, {"2", ORD(TIncentiveIndicator, 1)})
ZEDMAR_DEFINE_PAIR(TPisStSumIndicator, PisStSumIndicatorToStr, StrToPisStSumIndicator,
                   {"", ORD(TPisStSumIndicator, 0)}, {"0", ORD(TPisStSumIndicator, 1)},
                   {"1", ORD(TPisStSumIndicator, 2)})
ZEDMAR_DEFINE_PAIR(TCofinsStSumIndicator, CofinsStSumIndicatorToStr, StrToCofinsStSumIndicator,
                   {"", ORD(TCofinsStSumIndicator, 0)}, {"0", ORD(TCofinsStSumIndicator, 1)},
                   {"1", ORD(TCofinsStSumIndicator, 2)})
ZEDMAR_DEFINE_PAIR(TEventAuthorType, AuthorTypeToStr, StrToAuthorType,
                   {"1", ORD(TEventAuthorType, 0)}, {"2", ORD(TEventAuthorType, 1)},
                   {"3", ORD(TEventAuthorType, 2)}, {"5", ORD(TEventAuthorType, 3)},
                   {"6", ORD(TEventAuthorType, 4)}, {"9", ORD(TEventAuthorType, 5)})

// ---- ICMS CST: two lists of the same length and member order
namespace {
// Written CST texts: several members share one text, so writing is many-to-one; members 13, 18 and
// 15 all write "90", members 1 and 14 write "10", 5 and 16 write "41", 9 and 20 write "60", and
// member 17 writes the empty text. The same text "90" is therefore produced for three different
// members.
constexpr TCodeRow<TIcmsCst> CstWriteRows[] = {
    {"", ORD(TIcmsCst, 17)}, {"00", ORD(TIcmsCst, 0)}, {"10", ORD(TIcmsCst, 1)}, {"20", ORD(TIcmsCst, 2)}, {"30", ORD(TIcmsCst, 3)}, {"40", ORD(TIcmsCst, 4)}, {"41", ORD(TIcmsCst, 5)}, {"45", ORD(TIcmsCst, 6)}, {"50", ORD(TIcmsCst, 7)}, {"51", ORD(TIcmsCst, 8)}, {"60", ORD(TIcmsCst, 9)}, {"70", ORD(TIcmsCst, 10)}, {"80", ORD(TIcmsCst, 11)}, {"81", ORD(TIcmsCst, 12)}, {"90", ORD(TIcmsCst, 13)}, {"90", ORD(TIcmsCst, 18)}, {"SN", ORD(TIcmsCst, 19)}, {"10", ORD(TIcmsCst, 14)}, {"90", ORD(TIcmsCst, 15)}, {"41", ORD(TIcmsCst, 16)}, {"60", ORD(TIcmsCst, 20)}, {"02", ORD(TIcmsCst, 21)}, {"15", ORD(TIcmsCst, 22)}, {"53", ORD(TIcmsCst, 23)}, {"61", ORD(TIcmsCst, 24)}};
// Read texts give each member its own text ("91", "10part", "90part", "41rep", "60rep"), so a read
// text selects one member. Of the shared written texts only the plain code is a row here: "90" is
// a row for member 13 alone and "10" for member 1 alone.
constexpr TCodeRow<TIcmsCst> CstReadRows[] = {
    {"", ORD(TIcmsCst, 17)}, {"00", ORD(TIcmsCst, 0)}, {"10", ORD(TIcmsCst, 1)}, {"20", ORD(TIcmsCst, 2)}, {"30", ORD(TIcmsCst, 3)}, {"40", ORD(TIcmsCst, 4)}, {"41", ORD(TIcmsCst, 5)}, {"45", ORD(TIcmsCst, 6)}, {"50", ORD(TIcmsCst, 7)}, {"51", ORD(TIcmsCst, 8)}, {"60", ORD(TIcmsCst, 9)}, {"70", ORD(TIcmsCst, 10)}, {"80", ORD(TIcmsCst, 11)}, {"81", ORD(TIcmsCst, 12)}, {"90", ORD(TIcmsCst, 13)}, {"91", ORD(TIcmsCst, 18)}, {"SN", ORD(TIcmsCst, 19)}, {"10part", ORD(TIcmsCst, 14)}, {"90part", ORD(TIcmsCst, 15)}, {"41rep", ORD(TIcmsCst, 16)}, {"60rep", ORD(TIcmsCst, 20)}, {"02", ORD(TIcmsCst, 21)}, {"15", ORD(TIcmsCst, 22)}, {"53", ORD(TIcmsCst, 23)}, {"61", ORD(TIcmsCst, 24)}};
// Field codes group the CST members, 21 rows in all: members 4, 5 and 7 share "06", members 14 and
// 15 share "10a", and members 16 and 20 share "10b". Members 6, 17, 18 and 19 have no row.
// Example: member 8 (written "51") gives "07".
constexpr TCodeRow<TIcmsCst> CstFieldRows[] = {
    {"02", ORD(TIcmsCst, 0)}, {"03", ORD(TIcmsCst, 1)}, {"04", ORD(TIcmsCst, 2)}, {"05", ORD(TIcmsCst, 3)}, {"06", ORD(TIcmsCst, 4)}, {"06", ORD(TIcmsCst, 5)}, {"06", ORD(TIcmsCst, 7)}, {"07", ORD(TIcmsCst, 8)}, {"08", ORD(TIcmsCst, 9)}, {"09", ORD(TIcmsCst, 10)}, {"10", ORD(TIcmsCst, 11)}, {"11", ORD(TIcmsCst, 12)}, {"12", ORD(TIcmsCst, 13)}, {"10a", ORD(TIcmsCst, 14)}, {"10a", ORD(TIcmsCst, 15)}, {"10b", ORD(TIcmsCst, 16)}, {"10b", ORD(TIcmsCst, 20)}, {"13", ORD(TIcmsCst, 21)}, {"14", ORD(TIcmsCst, 22)}, {"15", ORD(TIcmsCst, 23)}, {"16", ORD(TIcmsCst, 24)}};
// Document situation is read only, so it has no writer or table accessor, unlike the macro-built
// tables; the codes are "1" to "4" for ordinals 0 to 3.
constexpr TCodeRow<TDocSituation> DocSituationRows[] = {
    {"1", ORD(TDocSituation, 0)}, {"2", ORD(TDocSituation, 1)}, {"3", ORD(TDocSituation, 2)}, {"4", ORD(TDocSituation, 3)}};
// Transport modal is also read only, with two-digit codes "01" to "06" for ordinals 0 to 5.
constexpr TCodeRow<TTransportModal> TransportModalRows[] = {
    {"01", ORD(TTransportModal, 0)}, {"02", ORD(TTransportModal, 1)}, {"03", ORD(TTransportModal, 2)}, {"04", ORD(TTransportModal, 3)}, {"05", ORD(TTransportModal, 4)}, {"06", ORD(TTransportModal, 5)}};
} // namespace

// The arrays are constexpr at namespace scope, so the spans returned here stay valid for the whole
// run.
std::span<const TCodeRow<TIcmsCst>> CstIcmsWriteTable() { return CstWriteRows; }
std::span<const TCodeRow<TIcmsCst>> CstIcmsReadTable() { return CstReadRows; }
// Uses the write rows, so the result is many-to-one; for example member 18 is written as "90".
QString CstIcmsToStr(TIcmsCst member) { return EnumeratedToStr<TIcmsCst>(member, CstWriteRows); }
TIcmsCst StrToCstIcms(bool& ok, const QString& text)
{
    // Uses the read rows, where every member has a distinct text, so "91" gives member 18 and
    // "10part" gives member 14.
    return StrToEnumerated<TIcmsCst>(ok, text, CstReadRows);
}
QString CstIcmsToFieldCode(TIcmsCst member)
{
    // Looks the member up in CstFieldRows; for example member 5 (written "41") gives "06", the
    // same as members 4 and 7.
    return EnumeratedToStr<TIcmsCst>(member, CstFieldRows);
}
TDocSituation StrToDocSituation(bool& ok, const QString& text)
{
    return StrToEnumerated<TDocSituation>(ok, text, DocSituationRows);
}
TTransportModal StrToTransportModal(bool& ok, const QString& text)
{
    return StrToEnumerated<TTransportModal>(ok, text, TransportModalRows);
}

// Maps a CSOSN member to the suffix of the group that carries it, following the CSOSN code table
// above. Members 2, 3, 7 and 8 (codes "102", "103", "300", "400") share group "102", and members 5
// and 6 ("202", "203") share "202". Member 0, the empty code, and any other ordinal fall to the
// default and give the empty text. Example: member 6 ("203") gives "202".
QString CsosnToGroupSuffix(TIcmsCsosn member)
{
    switch (int(member)) {
    case 1: return QStringLiteral("101");
    case 2:
    case 3:
    case 7:
    case 8: return QStringLiteral("102");
    case 4: return QStringLiteral("201");
    case 5:
    case 6: return QStringLiteral("202");
    case 9: return QStringLiteral("500");
    case 10: return QStringLiteral("900");
    default: return QString();
    }
}

// Uses the same grouping as CsosnToGroupSuffix but gives field codes instead. Member 6 ("203")
// gives "10f", member 8 ("400") gives "10d", and member 0 gives the empty text.
QString CsosnToFieldCode(TIcmsCsosn member)
{
    switch (int(member)) {
    case 1: return QStringLiteral("10c");
    case 2:
    case 3:
    case 7:
    case 8: return QStringLiteral("10d");
    case 4: return QStringLiteral("10e");
    case 5:
    case 6: return QStringLiteral("10f");
    case 9: return QStringLiteral("10g");
    case 10: return QStringLiteral("10h");
    default: return QString();
    }
}

// ---- printed texts

QString PaymentFormToText(TPaymentForm member, const QString& description)
{
    // Indexed by member ordinal; the 18 texts line up with the 18 TPaymentForm rows "01" to "99".
    // Example: member 12, code "17", gives "Pagamento Instantâneo (PIX)".
    static const char* const texts[] = {
        "Dinheiro", "Cheque", "Cartão de Crédito", "Cartão de Débito", "Crédito Loja",
        "Vale Alimentação", "Vale Refeição", "Vale Presente", "Vale Combustível",
        "Duplicata Mercantil", "Boleto Bancário", "Deposito Bancário",
        "Pagamento Instantâneo (PIX)", "Transferência Bancária", "Programa Fidelidade",
        "Sem Pagamento", "Regime Especial NFF", "Outro"};
    const int i = int(member);
    // Member 17 (code "99", "Outro") shows the caller's description when one is given. Otherwise
    // it falls through to the fixed text.
    if (i == 17 && !description.isEmpty())
        return description;
    // Ordinals from 18 up have no text and give empty. The accented literals are decoded as UTF-8.
    return i < 18 ? QString::fromUtf8(texts[i]) : QString();
}

QString CardBrandToText(TCardBrand member)
{
    // 28 names for ordinals 0 to 27, matching the rows "01" to "27" and "99" of the card-brand
    // table. Any ordinal from 28 up gives the empty text.
    static const char* const names[] = {
        "Visa", "MasterCard", "AmericanExpress", "Sorocred", "Diners Club", "Elo", "Hipercard",
        "Aura", "Cabal", "Alelo", "BanesCard", "CalCard", "Credz", "Discover", "GoodCard",
        "GreenCard", "Hiper", "JcB", "Mais", "MaxVan", "Policard", "RedeCompras", "Sodexo",
        "ValeCard", "Verocheque", "VR", "Ticket", "Outros"};
    const int i = int(member);
    // Every name is plain ASCII, so Latin-1 decoding is enough here, whereas the payment and
    // process-origin texts need UTF-8.
    return i < 28 ? QString::fromLatin1(names[i]) : QString();
}

QString ProcessOriginToText(TProcessOrigin member)
{
    // Five texts for ordinals 0 to 4, whose written codes are "0", "1", "2", "3" and "9".
    static const char* const texts[] = {"SEFAZ", "JUSTIÇA FEDERAL", "JUSTIÇA ESTADUAL",
                                        "SECEX / RFB", "OUTROS"};
    const int i = int(member);
    return i < 5 ? QString::fromUtf8(texts[i]) : QString();
}

// Linear search over the 27 state codes; for example 35 gives "SP". An unknown code gives the
// empty text.
QString UFCodeToAbbrev(int code)
{
    static const struct {
        int code;
        const char* uf;
    } states[] = {
        {12, "AC"}, {27, "AL"}, {16, "AP"}, {13, "AM"}, {29, "BA"}, {23, "CE"}, {53, "DF"}, {32, "ES"}, {52, "GO"}, {21, "MA"}, {51, "MT"}, {50, "MS"}, {31, "MG"}, {15, "PA"}, {25, "PB"}, {41, "PR"}, {26, "PE"}, {22, "PI"}, {33, "RJ"}, {24, "RN"}, {43, "RS"}, {11, "RO"}, {14, "RR"}, {42, "SC"}, {35, "SP"}, {28, "SE"}, {17, "TO"}};
    for (const auto& s : states)
        if (s.code == code)
            return QString::fromLatin1(s.uf);
    return QString();
}

// Accepts a schema file or element name and returns the member whose position matches in names.
// Example: "procNFe_v4.00.xsd" is cut at the underscore to "procNFe", gets the prefix to become
// "schprocNFe", and matches index 2.
TSchemaDFe StrToSchemaDFe(const QString& text)
{
    static const char* const names[] = {
        "schresNFe", "schresEvento", "schprocNFe", "schprocEventoNFe", "schresCTe",
        "schprocCTe", "schprocCTeOS", "schprocEventoCTe", "schresMDFe", "schprocMDFe",
        "schprocEventoMDFe", "schresBPe", "schprocBPe", "schprocEventoBPe", "schprocGTVe"};
    QString name = text;
    // Cutting at the first underscore drops version and file suffixes, so "resEvento_v1.01.xsd"
    // becomes "resEvento".
    const int underscore = name.indexOf(u'_');
    if (underscore >= 0)
        name.truncate(underscore);
    // The prefix test is case-sensitive but the match below is not. So "SCHprocNFe" becomes
    // "schSCHprocNFe", matches nothing, and throws.
    if (!name.startsWith(QLatin1StringView("sch"), Qt::CaseSensitive))
        name.prepend(QLatin1StringView("sch"));
    // Name position equals member ordinal, so the order of names must follow TSchemaDFe.
    for (int i = 0; i < int(std::size(names)); ++i)
        if (QString::compare(name, QLatin1StringView(names[i]), Qt::CaseInsensitive) == 0)
            return static_cast<TSchemaDFe>(i);
    // Empty or unknown text always ends here: an empty input becomes "sch" and throws. The message
    // shows the normalised name, not the raw input.
    throw EFiscalError(QStringLiteral("\"%1\" não é um valor TSchemaDFe válido.").arg(name));
}

// ---- event types

namespace {
// Written event code per TEventTypeDFe ordinal, with slot 0 "-99999" for the unmapped member. Some
// codes occupy more than one slot ("110112" at 7 and 53, "110115" at 35 and 57, "240140" at 45 and
// 58), so a code does not always identify one member. Reading a code back goes through the
// registered converters, not this list.
const char* const EventCodes[74] = {
    "-99999", "110110", "110111", "210200", "210210", "210220", "210240", "110112", "110113",
    "110114", "110160", "310620", "510620", "110140", "610600", "610501", "610550", "610601",
    "610611", "990900", "111500", "111501", "111502", "111503", "411500", "411501", "411502",
    "411503", "610500", "990910", "000000", "610610", "610110", "110170", "310610", "110115",
    "310611", "610614", "610510", "610514", "610554", "610615", "790700", "240130", "240131",
    "240140", "240150", "240160", "240170", "440130", "440140", "440150", "440160", "110112",
    "110116", "110180", "110181", "110115", "240140", "240150", "240170", "110116", "110117",
    "310112", "110130", "110131", "110150", "610130", "610131", "110117", "110118", "610111",
    "110190", "110191"};
// Name per ordinal, parallel to EventCodes. Slots 55 to 61, 69 and 70 are null and give the empty
// name; for example member 62 has code "110117" and name "ExcessoBagagem", while member 55 has
// code "110180" and no name.
const char* const EventNames[74] = {
    "NaoMapeado", "CCe", "Cancelamento", "ManifDestConfirmacao", "ManifDestCiencia",
    "ManifDestDesconhecimento", "ManifDestOperNaoRealizada", "Encerramento", "EPEC",
    "InclusaoCondutor", "MultiModal", "RegistroPassagem", "RegistroPassagemBRId", "EPECNFe",
    "RegistroCTe", "RegistroPassagemNFeCancelado", "RegistroPassagemNFeRFID", "CTeCancelado",
    "MDFeCancelado", "VistoriaSuframa", "PedProrrog1", "PedProrrog2", "CanPedProrrog1",
    "CanPedProrrog2", "EventoFiscoPP1", "EventoFiscoPP2", "EventoFiscoCPP1", "EventoFiscoCPP2",
    "RegistroPassagemNFe", "ConfInternalizacao", "CTeAutorizado", "MDFeAutorizado",
    "PrestDesacordo", "GTV", "MDFeAutorizado2", "NaoEmbarque", "MDFeCancelado2",
    "MDFeAutorizadoComCTe", "RegPasNfeProMDFe", "RegPasNfeProMDFeCte", "RegPasAutMDFeComCte",
    "CancelamentoMDFeAutComCTe", "AverbacaoExportacao", "AutCteComplementar",
    "CancCteComplementar", "CTeSubstituicao", "CTeAnulacao", "LiberacaoEPEC",
    "LiberacaoPrazoCanc", "AutorizadoRedespacho", "AutorizadoRedespIntermed",
    "AutorizadoSubcontratacao", "AutorizadoServMultimodal", "CancelamentoPorSubstituicao",
    "AlteracaoPoltrona", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "ExcessoBagagem", "EncerramentoFisco", "ComprEntregaNFe", "CancComprEntregaNFe",
    "AtorInteressadoNFe", "ComprEntregaCTe", "CancComprEntregaCTe", nullptr, nullptr,
    "CancPrestDesacordo", "InsucessoEntregaCTe", "CancInsucessoEntregaCTe"};

// Built once by a function-local static, which the language initialises only once even with
// concurrent first callers. Callers get a reference to that one list in ordinal order.
const QStringList& EventCodeList()
{
    static const QStringList list = [] {
        QStringList l;
        for (const char* c : EventCodes)
            l << QString::fromLatin1(c);
        return l;
    }();
    return list;
}

// Family names in entries are stored upper-cased. The lock guards every read and write of entries
// after construction.
struct Registry {
    QReadWriteLock lock;
    QList<TStrToTpEventoDFe> entries;
};

// Matching is by upper-cased family, so "nfe" and "NFe" are the same family and the first
// converter registered for it stays. It takes no lock itself, so callers must hold the write lock
// or be in the one-time construction.
void AddEntry(QList<TStrToTpEventoDFe>& entries, TStrToEventTypeFunc converter, const QString& family)
{
    const QString upper = family.toUpper();
    for (const auto& e : entries)
        if (e.Family == upper)
            return;
    entries.append({converter, upper});
}

// Filled once, on first use, with the NF-e family: the registry is complete before any reader
// asks it, whatever order the program's units start in.
Registry& registry()
{
    // The registry is created on the heap and never deleted, so it stays usable from other static
    // objects' destructors. The NF-e entry is added inside the one-time initialiser, before any
    // caller can see the registry.
    static Registry* r = [] {
        auto* reg = new Registry;
        AddEntry(reg->entries, &StrToEventTypeNFe, QStringLiteral("NFe"));
        return reg;
    }();
    return *r;
}
} // namespace

QString EventTypeToCode(TEventTypeDFe member)
{
    // Passes the member and the 74 codes, in ordinal order, to IndexedEnumeratedToStr; for example
    // member 2 corresponds to "110111".
    return IndexedEnumeratedToStr(member, EventCodeList());
}

QString EventTypeToName(TEventTypeDFe member)
{
    const int i = int(member);
    // Ordinals at or past 74, and the null slots, give the empty name.
    return i < 74 && EventNames[i] ? QString::fromLatin1(EventNames[i]) : QString();
}

void RegisterEventTypeConverter(TStrToEventTypeFunc converter, const QString& family)
{
    Registry& r = registry();
    // The write lock excludes concurrent readers while entries change. Registering "NFe" again is
    // ignored because it is preloaded.
    QWriteLocker locker(&r.lock);
    AddEntry(r.entries, converter, family);
}

// ok stays false and the result stays teNaoMapeado when no entry has the family, for example for
// an empty or unregistered family. AddEntry allows one entry per family, so at most one converter
// runs.
TEventTypeDFe StrToEventTypeOfDFe(bool& ok, const QString& code, const QString& family)
{
    ok = false;
    TEventTypeDFe result = TEventTypeDFe::teNaoMapeado;
    const QString upper = family.toUpper();
    Registry& r = registry();
    // The converter runs while this read lock is held, so a converter must not call
    // RegisterEventTypeConverter: the lock is not recursive and that thread would block on it.
    QReadLocker locker(&r.lock);
    for (const auto& e : r.entries)
        if (e.Family == upper)
            result = e.Converter(ok, code);
    return result;
}

QList<TStrToTpEventoDFe> EventTypeConverterRegistry()
{
    Registry& r = registry();
    QReadLocker locker(&r.lock);
    // Returns the list by value, taken under the read lock, so later registrations do not change
    // what the caller holds.
    return r.entries;
}
