// Every code table writes each member as its layout code and reads the code back; the
// exceptions (shared codes, empty codes, variant members) are rows of their own.
#include "fiscal/nfe/model/fisConversao.h"
#include "fiscal/nfe/model/fisConversaoNFe.h"
#include "fiscal/nfe/model/ZERuDFeException.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// Describes one conversion table for the shared test loop. Reader and writer are both typed over
// int, so tables of different enum types fit one vector. Each row is checked in both directions.
// Unknown text must return `fallback` with ok cleared. `extraReads` are checked only in the read
// direction.
struct TableCase {
    const char* name;
    std::function<QString(int)> write;
    std::function<int(bool&, const QString&)> read;
    std::vector<std::pair<int, const char*>> rows;                   // member -> code, and back
    int fallback;                                                    // member of an unlisted text
    std::vector<std::tuple<const char*, int, bool>> extraReads = {}; // code -> member, ok
};

// Expands to the first three `TableCase` initializers: the writer's name as text (used as the
// trace label), then writer and reader lambdas. These cast between int and the enum, so row
// members are enum ordinals.
#define PAIR(Enum, W, R)                               \
#W, [](int m) { return W(static_cast<Enum>(m)); }, \
                                                    [](bool& ok, const QString& s) { return int(R(ok, s)); }

// Numbers codes by position from 0: `seq({"1", "2"})` gives {0,"1"}, {1,"2"}. It fits only tables
// whose ordinal order matches code order. Tables with gaps or reordered members list their pairs
// by hand.
std::vector<std::pair<int, const char*>> seq(std::initializer_list<const char*> codes)
{
    std::vector<std::pair<int, const char*>> r;
    int i = 0;
    for (const char* c : codes)
        r.emplace_back(i++, c);
    return r;
}

// Holds the 33 codes that both the PIS table and the COFINS table are checked against.
const char* const PisCodes[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50",
                                "51", "52", "53", "54", "55", "56", "60", "61", "62", "63", "64",
                                "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};

std::vector<std::pair<int, const char*>> pisRows()
{
    std::vector<std::pair<int, const char*>> r;
    // The bound 33 must equal the array's length, so a new code means changing both the array and
    // the bound.
    for (int i = 0; i < 33; ++i)
        r.emplace_back(i, PisCodes[i]);
    return r;
}

std::vector<TableCase> cases()
{
    // Some rows show rules outside the plain round trip. `TTotalIndicator` member 0 writes "1" and
    // falls back to 1. Reads of "2b", "s" and "nfestatusservico" show case-insensitive matching.
    // "1" is not taken for "01", so codes are not zero-padded. `TTaxRegime` reads "" as member 2
    // with ok set. ICMS CST "99" returns member 17 with ok cleared.
    return {
        {PAIR(TfisTipoAmbiente, EnvironmentToStr, StrToEnvironment), seq({"1", "2"}), 0},
        {PAIR(TfisTipoEmissao, EmissionTypeToStr, StrToEmissionType),
         seq({"1", "2", "3", "4", "5", "6", "7", "8", "9"}), 0},
        {PAIR(TfisTipoImpressao, PrintTypeToStr, StrToPrintType), seq({"0", "1", "2", "3", "4", "5"}), 0},
        {PAIR(TPaymentIndicator, PaymentIndicatorToStr, StrToPaymentIndicator), seq({"0", "1", "2", ""}), 0},
        {PAIR(TIssueProcess, IssueProcessToStr, StrToIssueProcess), seq({"0", "1", "2", "3"}), 0},
        {PAIR(TOperationType, OperationTypeToStr, StrToOperationType), seq({"0", "1"}), 0},
        {PAIR(TDestinationIndicator, DestinationIndicatorToStr, StrToDestinationIndicator), seq({"1", "2", "3"}), 0},
        {PAIR(TFinalConsumerIndicator, FinalConsumerIndicatorToStr, StrToFinalConsumerIndicator), seq({"0", "1"}), 0},
        {PAIR(TPresenceIndicator, PresenceIndicatorToStr, StrToPresenceIndicator),
         seq({"0", "1", "2", "3", "4", "5", "9"}), 0},
        {PAIR(TEcfModel, EcfModelToStr, StrToEcfModel), seq({"", "2B", "2C", "2D"}), 0, {{"2b", 1, true}}},
        {PAIR(TRecipientIeIndicator, RecipientIeIndicatorToStr, StrToRecipientIeIndicator), seq({"1", "2", "9"}), 0},
        {PAIR(TTotalIndicator, TotalIndicatorToStr, StrToTotalIndicator), {{0, "1"}, {1, "0"}}, 1},
        {PAIR(TTransportRoute, TransportRouteToStr, StrToTransportRoute),
         seq({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}), 0},
        {PAIR(TImportIntermediation, ImportIntermediationToStr, StrToImportIntermediation), seq({"1", "2", "3"}), 0},
        {PAIR(TProcessOrigin, ProcessOriginToStr, StrToProcessOrigin), seq({"0", "1", "2", "3", "9"}), 0},
        {PAIR(TPaymentForm, PaymentFormToStr, StrToPaymentForm),
         seq({"01", "02", "03", "04", "05", "10", "11", "12", "13", "14", "15", "16", "17", "18",
              "19", "90", "98", "99"}),
         0,
         {{"1", 0, false}}},
        {PAIR(TCardBrand, CardBrandToStr, StrToCardBrand),
         [] {
             // There are 28 positional codes (01 to 27, then 99), and member 255 is appended by
             // hand. `seq` cannot skip ordinals, so the empty code must read back as 255, not 0.
             auto r = seq({"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12",
                           "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24",
                           "25", "26", "27", "99"});
             r.emplace_back(255, "");
             return r;
         }(),
         0},
        {PAIR(TPaymentIntegration, PaymentIntegrationToStr, StrToPaymentIntegration), seq({"", "1", "2"}), 0},
        {PAIR(TCscOperation, CscOperationToStr, StrToCscOperation), seq({"1", "2", "3"}), 0},
        {PAIR(TGoodsOrigin, GoodsOriginToStr, StrToGoodsOrigin),
         seq({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ""}), 0},
        {PAIR(TIcmsCsosn, CsosnToStr, StrToCsosn),
         seq({"", "101", "102", "103", "201", "202", "203", "300", "400", "500", "900"}), 0},
        {PAIR(TIcmsBaseMode, IcmsBaseModeToStr, StrToIcmsBaseMode), seq({"0", "1", "2", "3", ""}), 0},
        {PAIR(TIcmsStBaseMode, IcmsStBaseModeToStr, StrToIcmsStBaseMode),
         [] {
             // Codes 0 to 6 are positional, and the empty code belongs to member 255 rather than
             // to the next ordinal.
             auto r = seq({"0", "1", "2", "3", "4", "5", "6"});
             r.emplace_back(255, "");
             return r;
         }(),
         0},
        {PAIR(TIcmsReliefReason, IcmsReliefReasonToStr, StrToIcmsReliefReason),
         [] {
             // The codes skip from 12 to 16 and 90, but the members stay consecutive, so `seq`
             // still fits. The empty code is again member 255.
             auto r = seq({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "16", "90"});
             r.emplace_back(255, "");
             return r;
         }(),
         0},
        {PAIR(TIpiCst, IpiCstToStr, StrToIpiCst),
         seq({"00", "49", "50", "99", "01", "02", "03", "04", "05", "51", "52", "53", "54", "55"}), 0},
        {PAIR(TPisCst, PisCstToStr, StrToPisCst), pisRows(), 0, {{"1", 0, false}, {"99", 32, true}}},
        {PAIR(TCofinsCst, CofinsCstToStr, StrToCofinsCst), pisRows(), 0},
        {PAIR(TTaxRegime, TaxRegimeToStr, StrToTaxRegime), {{0, "1"}, {1, "2"}, {2, "3"}}, 2, {{"", 2, true}}},
        {PAIR(TIssqnTaxSituation, IssqnTaxSituationToStr, StrToIssqnTaxSituation), seq({"", "N", "R", "S", "I"}), 0},
        {PAIR(TIssqnSpecialRegime, IssqnSpecialRegimeToStr, StrToIssqnSpecialRegime),
         {{6, "0"}, {0, "1"}, {1, "2"}, {2, "3"}, {3, "4"}, {4, "5"}, {5, "6"}},
         6},
        {PAIR(TIssEnforceability, IssEnforceabilityToStr, StrToIssEnforceability),
         seq({"1", "2", "3", "4", "5", "6", "7"}), 0},
        {PAIR(TIncentiveIndicator, IncentiveIndicatorToStr, StrToIncentiveIndicator), seq({"1", "2"}), 0},
        {PAIR(TPisStSumIndicator, PisStSumIndicatorToStr, StrToPisStSumIndicator), seq({"", "0", "1"}), 0},
        {PAIR(TCofinsStSumIndicator, CofinsStSumIndicatorToStr, StrToCofinsStSumIndicator), seq({"", "0", "1"}), 0},
        {PAIR(TEventAuthorType, AuthorTypeToStr, StrToAuthorType), seq({"1", "2", "3", "5", "6", "9"}), 0},
        // ICMS CST: variant members write a published code and read only from their token.
        {PAIR(TIcmsCst, CstIcmsToStr, StrToCstIcms),
         {{17, ""}, {0, "00"}, {1, "10"}, {2, "20"}, {3, "30"}, {4, "40"}, {5, "41"}, {6, "45"}, {7, "50"}, {8, "51"}, {9, "60"}, {10, "70"}, {11, "80"}, {12, "81"}, {13, "90"}, {19, "SN"}, {21, "02"}, {22, "15"}, {23, "53"}, {24, "61"}},
         17,
         {{"91", 18, true}, {"10part", 14, true}, {"90part", 15, true}, {"41rep", 16, true}, {"60rep", 20, true}, {"sn", 19, true}, {"99", 17, false}}},
        // NF-e tables
        {PAIR(TfisModeloDF, ModelToStr, StrToModel), seq({"55", "65"}), 0, {{"59", 0, false}}},
        {PAIR(TInvoicePurpose, InvoicePurposeToStr, StrToInvoicePurpose), seq({"1", "2", "3", "4"}), 0},
        {PAIR(TIntermediaryIndicator, IntermediaryIndicatorToStr, StrToIntermediaryIndicator), seq({"", "0", "1"}), 0},
        {PAIR(TScaleIndicator, ScaleIndicatorToStr, StrToScaleIndicator), seq({"S", "N", ""}), 0, {{"s", 0, true}}},
        {PAIR(TVehicleOperation, VehicleOperationToStr, StrToVehicleOperation), seq({"1", "2", "3", "0"}), 0},
        {PAIR(TVehicleCondition, VehicleConditionToStr, StrToVehicleCondition), seq({"1", "2", "3"}), 0},
        {PAIR(TWeaponType, WeaponTypeToStr, StrToWeaponType), seq({"0", "1"}), 0},
        {PAIR(TImportIndicator, ImportIndicatorToStr, StrToImportIndicator), seq({"0", "1"}), 0},
        {PAIR(TAdRemReductionReason, AdRemReductionReasonToStr, StrToAdRemReductionReason), seq({"1", "9"}), 0},
        {PAIR(TFreightMode, FreightModeToStr, StrToFreightMode), seq({"0", "1", "2", "3", "4", "9"}), 0},
        {PAIR(TActType, ActTypeToStr, StrToActType), seq({"", "08", "10", "12"}), 0},
        {PAIR(TAuthorizationType, AuthorizationTypeToStr, StrToAuthorizationType), seq({"0", "1"}), 0},
        {PAIR(TServiceLayoutNFe, LayoutToServiceName, ServiceNameToLayout),
         {{0, "NfeRecepcao"}, {1, "NfeRetRecepcao"}, {2, "NfeCancelamento"}, {3, "NfeInutilizacao"}, {4, "NfeConsultaProtocolo"}, {5, "NfeStatusServico"}, {6, "NfeConsultaCadastro"}, {9, "RecepcaoEvento"}, {10, "NfeConsultaDest"}, {11, "NfeDownloadNF"}, {12, "NfeAutorizacao"}, {13, "NfeRetAutorizacao"}, {14, "AdministrarCSCNFCe"}, {15, "NFeDistribuicaoDFe"}, {16, "EventoEPEC"}},
         0,
         {{"nfestatusservico", 5, true}}},
    };
}

} // namespace

// Runs each table through four checks: write and read every row, one-way reads, unknown text, and
// a code with a leading blank.
TEST(CodeTables, EveryTableWritesAndReadsItsCodes)
{
    for (const TableCase& c : cases()) {
        // Labels every failure below with the writer's name that `PAIR` turned into text.
        SCOPED_TRACE(c.name);
        for (const auto& [member, code] : c.rows) {
            EXPECT_EQ(c.write(member), QString::fromLatin1(code)) << "member " << member;
            // `ok` starts false so that a reader that leaves it untouched fails `EXPECT_TRUE`.
            bool ok = false;
            EXPECT_EQ(c.read(ok, QString::fromLatin1(code)), member) << "code '" << code << "'";
            EXPECT_TRUE(ok) << "code '" << code << "'";
        }
        for (const auto& [code, member, expectOk] : c.extraReads) {
            // Starts `ok` at the opposite of the expected value, so the check proves the reader
            // assigned it. For example, when `expectOk` is false, `ok` starts true.
            bool ok = !expectOk;
            EXPECT_EQ(c.read(ok, QString::fromLatin1(code)), member) << "code '" << code << "'";
            EXPECT_EQ(ok, expectOk) << "code '" << code << "'";
        }
        // Starts `ok` true so the next check proves an unknown text actively clears it, while the
        // return must equal the table's fallback.
        bool ok = true;
        EXPECT_EQ(c.read(ok, QStringLiteral("zz?")), c.fallback);
        EXPECT_FALSE(ok);
        // Codes are compared whole: a blank around a code is another text.
        if (!c.rows.empty() && QString::fromLatin1(c.rows.back().second).size() > 0) {
            // Uses the last row's code. Tables whose last code is empty skip this step, since the
            // prefix would leave only a blank. Only `ok` is checked, not the returned member.
            ok = true;
            c.read(ok, QLatin1StringView(" ") + QString::fromLatin1(c.rows.back().second));
            EXPECT_FALSE(ok);
        }
    }
}

TEST(CodeTables, SharedCodesWriteTheirPublishedCode)
{
    // Members that share a code write it; reading the code gives the plain member.
    EXPECT_EQ(CstIcmsToStr(TIcmsCst::cstPart10), "10");
    EXPECT_EQ(CstIcmsToStr(TIcmsCst::cstPart90), "90");
    EXPECT_EQ(CstIcmsToStr(TIcmsCst::cstICMSOutraUF), "90");
    EXPECT_EQ(CstIcmsToStr(TIcmsCst::cstRep41), "41");
    EXPECT_EQ(CstIcmsToStr(TIcmsCst::cstRep60), "60");
    // Both event layouts write the same service name. In the table above, that name reads back
    // only as member 9.
    EXPECT_EQ(LayoutToServiceName(TServiceLayoutNFe::LayNFeCCe), "RecepcaoEvento");
    EXPECT_EQ(LayoutToServiceName(TServiceLayoutNFe::LayNFeEvento), "RecepcaoEvento");
}

// Covers conversions that are checked in one direction only.
TEST(CodeTables, ReadOnlyTables)
{
    bool ok = false;
    EXPECT_EQ(StrToDocSituation(ok, "3"), TDocSituation::snCancelado);
    EXPECT_TRUE(ok);
    // "06" is known, while "6" falls back to `mdRodoviario` with ok cleared, so the reader does
    // not pad the text before lookup.
    EXPECT_EQ(StrToTransportModal(ok, "06"), TTransportModal::mdMultimodal);
    EXPECT_EQ(StrToTransportModal(ok, "6"), TTransportModal::mdRodoviario);
    EXPECT_FALSE(ok);
    // The version text keeps two decimals ("3.10"), and QR code version 200 writes just "2".
    EXPECT_EQ(VersionToStr(TfisVersaoDF::ve310), "3.10");
    EXPECT_EQ(QrCodeVersionToStr(TfisVersaoQrCode::veqr200), "2");
}

TEST(CodeTables, PrintedTexts)
{
    // The free description is used only for `fpOutro`, and "Outro" is used when it is empty. Other
    // forms ignore it, as "qualquer" shows.
    EXPECT_EQ(PaymentFormToText(TPaymentForm::fpOutro, "Vale da casa"), "Vale da casa");
    EXPECT_EQ(PaymentFormToText(TPaymentForm::fpOutro, ""), "Outro");
    EXPECT_EQ(PaymentFormToText(TPaymentForm::fpDinheiro, "qualquer"), "Dinheiro");
    EXPECT_EQ(PaymentFormToText(TPaymentForm::fpPagamentoInstantaneo), "Pagamento Instantâneo (PIX)");
    EXPECT_EQ(CardBrandToText(TCardBrand::bcNenhum), "");
    EXPECT_EQ(CardBrandToText(TCardBrand::bcJCB), "JcB");
    EXPECT_EQ(ProcessOriginToText(TProcessOrigin::ipJusticaFederal), "JUSTIÇA FEDERAL");
    // Code 35 gives "SP", and an unknown code such as 99 gives an empty text.
    EXPECT_EQ(UFCodeToAbbrev(35), "SP");
    EXPECT_EQ(UFCodeToAbbrev(99), "");
    // Only `mfContaEmitente` depends on the layout version: 3.10 prints EMITENTE and 4.00 prints
    // REMETENTE. `mfSemFrete` prints the same text under both.
    EXPECT_EQ(FreightModeToText(TFreightMode::mfContaEmitente, TfisVersaoDF::ve310), "0 - EMITENTE");
    EXPECT_EQ(FreightModeToText(TFreightMode::mfContaEmitente, TfisVersaoDF::ve400), "0 - REMETENTE");
    EXPECT_EQ(FreightModeToText(TFreightMode::mfSemFrete, TfisVersaoDF::ve310), "9 - SEM FRETE");
    EXPECT_EQ(FreightModeToText(TFreightMode::mfSemFrete, TfisVersaoDF::ve400), "9 - SEM FRETE");
    // Known codes print as "code-label". Unknown ones put the code directly before "NÃO
    // DEFINIDA/O" with no hyphen. Vehicle kind 5 is padded to "05".
    EXPECT_EQ(VehicleColorToText("07"), "07-GRENÁ");
    EXPECT_EQ(VehicleColorToText("XX"), "XXNÃO DEFINIDA");
    EXPECT_EQ(VehicleRestrictionToText(5), "5NÃO DEFINIDO");
    EXPECT_EQ(VehicleKindToText(5), "05-TRAÇÃO");
    EXPECT_EQ(VehicleTypeToText(27), "27NÃO DEFINIDO");
    EXPECT_EQ(FuelTypeToText("18"), "18-GASOLINA/ELÉTRICO");
    // The VIN condition is case-sensitive. Lowercase "r" is unknown and, unlike the colour texts,
    // gets no code prefix.
    EXPECT_EQ(VinConditionToText("r"), "NÃO DEFINIDA");
    EXPECT_EQ(VinConditionToText("R"), "R-REMARCADO");
    EXPECT_EQ(VehicleOperationToText(TVehicleOperation::toOutros), "0-OUTROS");
    EXPECT_EQ(WeaponTypeToText(TWeaponType::taUsoRestrito), "1-USO RESTRITO");
}

TEST(CodeTables, VersionsSchemasAndModels)
{
    bool ok = false;
    struct {
        double n;
        TfisVersaoDF v;
    } versions[] = {
        {2.0, TfisVersaoDF::ve200}, {1.1, TfisVersaoDF::ve200}, {3.0, TfisVersaoDF::ve300}, {3.1, TfisVersaoDF::ve310}, {3.99, TfisVersaoDF::ve310}, {4.0, TfisVersaoDF::ve400}, {4.01, TfisVersaoDF::ve400}, {QStringLiteral("3.10").toDouble(), TfisVersaoDF::ve310}};
    // The expected versions show numbers between versions mapping down: 3.99 gives `ve310`, 4.01
    // gives `ve400`, and 1.1 gives `ve200`. The text "3.10" parsed as a double also gives `ve310`.
    for (const auto& c : versions) {
        // Resets `ok` each pass so every number must set it again.
        ok = false;
        EXPECT_EQ(NumberToVersion(ok, c.n), c.v) << c.n;
        EXPECT_TRUE(ok);
    }
    // Round trip: the number written for `ve310` must read back as `ve310`.
    EXPECT_EQ(NumberToVersion(ok, VersionToNumber(TfisVersaoDF::ve310)), TfisVersaoDF::ve310);
    EXPECT_EQ(SchemaNFeToStr(LayoutToSchema(TServiceLayoutNFe::LayNfeAutorizacao)), "Nfe");
    EXPECT_EQ(SchemaNFeToStr(LayoutToSchema(TServiceLayoutNFe::LayNfeRetRecepcao)), "consReciNFe");
    EXPECT_EQ(SchemaNFeToStr(TSchemaNFe::schErro), "Erro");
    // A schema that is not an event has no file stem and gives an empty text.
    EXPECT_EQ(EventSchemaToFileStem(TSchemaNFe::schNfe), "");
    EXPECT_EQ(EventSchemaToFileStem(TSchemaNFe::schEnvCCe), "e110110");
    EXPECT_EQ(ModelToName(TfisModeloDF::moNFe), "NFe");
    EXPECT_EQ(ModelToName(TfisModeloDF::moNFCe), "NFCe");

    // Accepts file names with a version suffix and ".xsd", names already prefixed with "sch", and
    // any letter case ("RESNFE").
    EXPECT_EQ(StrToSchemaDFe("procNFe_v4.00.xsd"), TSchemaDFe::schprocNFe);
    EXPECT_EQ(StrToSchemaDFe("schresEvento"), TSchemaDFe::schresEvento);
    EXPECT_EQ(StrToSchemaDFe("RESNFE_v1.01.xsd"), TSchemaDFe::schresNFe);
    // An unknown name throws. The message quotes the stripped name with "sch" in front
    // ("schnfeProc"), not the raw input.
    try {
        StrToSchemaDFe("nfeProc_v4.00.xsd");
        // Reached only if no exception was thrown.
        FAIL() << "no exception";
    } catch (const EZERuException& e) {
        EXPECT_EQ(e.Message(), "\"schnfeProc\" não é um valor TSchemaDFe válido.");
    }
}

TEST(CodeTables, IcmsGroupNamesAndFieldCodes)
{
    // `csosn400` uses the 102 group but has its own field code. `csosn203` uses the 202 group, and
    // `csosnVazio` has no group suffix.
    EXPECT_EQ(CsosnToGroupSuffix(TIcmsCsosn::csosn400), "102");
    EXPECT_EQ(CsosnToFieldCode(TIcmsCsosn::csosn400), "10d");
    EXPECT_EQ(CsosnToGroupSuffix(TIcmsCsosn::csosn203), "202");
    EXPECT_EQ(CsosnToFieldCode(TIcmsCsosn::csosn900), "10h");
    EXPECT_EQ(CsosnToGroupSuffix(TIcmsCsosn::csosnVazio), "");
    // `cst45` has no field code. `cstRep60` and `cst61` have codes of their own.
    EXPECT_EQ(CstIcmsToFieldCode(TIcmsCst::cst45), "");
    EXPECT_EQ(CstIcmsToFieldCode(TIcmsCst::cstRep60), "10b");
    EXPECT_EQ(CstIcmsToFieldCode(TIcmsCst::cst90), "12");
    EXPECT_EQ(CstIcmsToFieldCode(TIcmsCst::cst80), "10");
    EXPECT_EQ(CstIcmsToFieldCode(TIcmsCst::cst61), "16");
}

TEST(EventTypes, CodesNamesAndRegistry)
{
    // Unmapped events write "-99999", and `teCTeAutorizado` writes "000000".
    EXPECT_EQ(EventTypeToCode(TEventTypeDFe::teNaoMapeado), "-99999");
    EXPECT_EQ(EventTypeToCode(TEventTypeDFe::teCCe), "110110");
    EXPECT_EQ(EventTypeToCode(TEventTypeDFe::teCTeAutorizado), "000000");
    EXPECT_EQ(EventTypeToCode(TEventTypeDFe::teCancInsucessoEntregaCTe), "110191");
    // An ordinal with no name (55) gives an empty text.
    EXPECT_EQ(EventTypeToName(static_cast<TEventTypeDFe>(55)), "");
    EXPECT_EQ(EventTypeToName(TEventTypeDFe::teEPECNFe), "EPECNFe");

    bool ok = false;
    EXPECT_EQ(StrToEventTypeNFe(ok, "110112"), TEventTypeDFe::teCancelamentoPorSubstituicao);
    EXPECT_TRUE(ok);
    // A code missing from the NF-e table returns `teNaoMapeado` with ok cleared.
    EXPECT_EQ(StrToEventTypeNFe(ok, "110113"), TEventTypeDFe::teNaoMapeado);
    EXPECT_FALSE(ok);
    // Compared as an int because the expected member is given only by its ordinal 66.
    EXPECT_EQ(int(StrToEventTypeNFe(ok, "110150")), 66);

    // The family name matches in any case ("nfe"). The CTe family does not know 110111.
    EXPECT_EQ(StrToEventTypeOfDFe(ok, "110111", "nfe"), TEventTypeDFe::teCancelamento);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToEventTypeOfDFe(ok, "110111", "CTe"), TEventTypeDFe::teNaoMapeado);
    EXPECT_FALSE(ok);

    // A second reader for the same family is ignored.
    RegisterEventTypeConverter([](bool& o, const QString&) { o = true; return TEventTypeDFe::teGTV; },
                               QStringLiteral("NFE"));
    // Still the first NF-e reader: the lambda just registered would have returned `teGTV`.
    EXPECT_EQ(StrToEventTypeOfDFe(ok, "110111", "NFe"), TEventTypeDFe::teCancelamento);
    // The registry keeps one entry with family "NFE". `ASSERT_EQ` stops the test before `[0]` if
    // it is empty.
    const auto registry = EventTypeConverterRegistry();
    ASSERT_EQ(registry.size(), 1);
    EXPECT_EQ(registry[0].Family, "NFE");
}
