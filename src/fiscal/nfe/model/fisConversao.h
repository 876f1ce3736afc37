/*
 * Declares the enumerations of the fiscal model and the functions that convert each one to and
 * from its code in the national layout, together with the generic lookups they share. A table is
 * an array of TCodeRow. StrToEnumerated scans it to read a code, EnumeratedToStr scans it to write
 * one, and IndexedEnumeratedToStr picks a text from a plain list by ordinal, with no table
 * involved. Each ZEDMAR_CODE_PAIR use declares a writer, a reader and an accessor that all work on
 * one row list, while the ICMS CST gets separate write and read lists. Event codes are read
 * through a registry of per-family reader functions, looked up by family name and filled by
 * RegisterEventTypeConverter.
 */
#pragma once
// Code tables between the enumerations of the fiscal model and the codes of the national
// layout. Each table is an ordered list of (code, member) rows: an unlisted text reads as the
// first member of the list, the last matching row wins in both directions.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>

// ---------------------------------------------------------------- generic scheme

template <class E>
struct TCodeRow {
    // Read as Latin-1 by both lookups. The writer returns it as a QString, and the reader compares
    // it whole against the caller's text.
    const char* code;
    // Row position, not the member's ordinal, decides which member an unknown code falls back to,
    // so the first row of each list carries that default.
    E member;
};

/// Reads a code: compared whole, ignoring letter case, nothing trimmed.
template <class E>
E StrToEnumerated(bool& ok, const QString& text, std::span<const TCodeRow<E>> rows)
{
    // Index of the latest matching row so far, where -1 means nothing has matched yet.
    int found = -1;
    // The loop never breaks early, and that is what lets a later duplicate code override an
    // earlier one. Each call makes one case-insensitive comparison per row, so "nferecepcao"
    // matches a row coded "NfeRecepcao".
    for (int i = 0; i < int(rows.size()); ++i)
        if (QString::compare(text, QLatin1StringView(rows[i].code), Qt::CaseInsensitive) == 0)
            found = i;
    // ok is written on every call and is true only when some row matched. A failed read still
    // returns a real member, so the flag is the only sign of failure.
    ok = found >= 0;
    // With no match the result is the first row's member, or the value-initialized enumeration
    // (ordinal 0) when the span is empty. Example: for rows ("1", X) and ("2", Y), the text "2"
    // gives Y with ok true, and "7" gives X with ok false.
    if (!ok)
        return rows.empty() ? E{} : rows[0].member;
    return rows[found].member;
}

// Scans every row and keeps the code of the last one holding the member.
template <class E>
QString EnumeratedToStr(E member, std::span<const TCodeRow<E>> rows)
{
    // Stays empty when no row holds the member. That result looks the same as a row whose code is
    // empty.
    QString result;
    for (const auto& row : rows)
        if (row.member == member)
            result = QLatin1StringView(row.code);
    return result;
}

/// The text at the member's ordinal; no search.
template <class E>
QString IndexedEnumeratedToStr(E member, const QStringList& texts)
{
    // Goes through the enumeration's ordinal, so the texts must be listed in declaration order.
    // Explicitly numbered members such as TCardBrand::bcNenhum (255) fall past any shorter list.
    const int i = int(member);
    // An ordinal outside the list returns an empty QString without indexing the list.
    return i >= 0 && i < texts.size() ? texts[i] : QString();
}

// ---------------------------------------------------------------- enumerations

enum class TfisTipoAmbiente : std::uint8_t { taProducao,
                                             taHomologacao };
enum class TfisTipoEmissao : std::uint8_t {
    teNormal,
    teContingencia,
    teSCAN,
    teDPEC,
    teFSDA,
    teSVCAN,
    teSVCRS,
    teSVCSP,
    teOffLine
};
enum class TfisTipoImpressao : std::uint8_t {
    tiSemGeracao,
    tiRetrato,
    tiPaisagem,
    tiSimplificado,
    tiNFCe,
    tiMsgEletronica
};
enum class TSchemaDFe : std::uint8_t {
    schresNFe,
    schresEvento,
    schprocNFe,
    schprocEventoNFe,
    schresCTe,
    schprocCTe,
    schprocCTeOS,
    schprocEventoCTe,
    schresMDFe,
    schprocMDFe,
    schprocEventoMDFe,
    schresBPe,
    schprocBPe,
    schprocEventoBPe,
    schprocGTVe
};
enum class TfisTagAssinatura : std::uint8_t {
    taSempre,
    taNunca,
    taSomenteSeAssinada,
    taSomenteParaNaoAssinada
};
enum class TForcarGeracaoTag : std::uint8_t {
    fgtNunca,
    fgtSomenteProducao,
    fgtSomenteHomologacao,
    fgtSempre
};
enum class TfisPercentualTributos : std::uint8_t { ptValorProdutos,
                                                   ptValorNF,
                                                   ptPersonalizado };
enum class TPosRecibo : std::uint8_t { prCabecalho,
                                       prRodape,
                                       prEsquerda };
enum class TPosReciboLayout : std::uint8_t { prlPadrao,
                                             prlBarra };
enum class TfisImprimeDescAcrescItem : std::uint8_t { idaiSempre,
                                                      idaiNunca,
                                                      idaiComValor };
enum class TImprimirUnidQtdeValor : std::uint8_t {
    iuComercial,
    iuTributavel,
    iuComercialETributavel
};
enum class TDetFormato : std::uint8_t { tdetInteger,
                                        tdetMascara };

// Enumerations whose members the layout knows only by code; the names are ours.
enum class TPaymentIndicator : std::uint8_t { ipVista,
                                              ipPrazo,
                                              ipOutras,
                                              ipNenhum };
enum class TIssueProcess : std::uint8_t {
    peAplicativoContribuinte,
    peAvulsaFisco,
    peAvulsaContribuinte,
    peContribuinteAplicativoFisco
};
enum class TOperationType : std::uint8_t { tnEntrada,
                                           tnSaida };
enum class TDestinationIndicator : std::uint8_t { doInterna,
                                                  doInterestadual,
                                                  doExterior };
enum class TFinalConsumerIndicator : std::uint8_t { cfNao,
                                                    cfConsumidorFinal };
enum class TPresenceIndicator : std::uint8_t {
    pcNao,
    pcPresencial,
    pcInternet,
    pcTeleatendimento,
    pcEntregaDomicilio,
    pcPresencialForaEstabelecimento,
    pcOutros
};
enum class TEcfModel : std::uint8_t { ECFModRefVazio,
                                      ECFModRef2B,
                                      ECFModRef2C,
                                      ECFModRef2D };
enum class TRecipientIeIndicator : std::uint8_t { inContribuinte,
                                                  inIsento,
                                                  inNaoContribuinte };
enum class TTotalIndicator : std::uint8_t { itSomaTotalNFe,
                                            itNaoSomaTotalNFe };
enum class TTransportRoute : std::uint8_t {
    tvMaritima,
    tvFluvial,
    tvLacustre,
    tvAerea,
    tvPostal,
    tvFerroviaria,
    tvRodoviaria,
    tvConduto,
    tvMeiosProprios,
    tvEntradaSaidaFicta,
    tvCourier,
    tvEmMaos,
    tvPorReboque
};
enum class TImportIntermediation : std::uint8_t { tiContaPropria,
                                                  tiContaOrdem,
                                                  tiEncomenda };
enum class TProcessOrigin : std::uint8_t {
    ipSEFAZ,
    ipJusticaFederal,
    ipJusticaEstadual,
    ipSecexRFB,
    ipOutros
};
enum class TPaymentForm : std::uint8_t {
    fpDinheiro,
    fpCheque,
    fpCartaoCredito,
    fpCartaoDebito,
    fpCreditoLoja,
    fpValeAlimentacao,
    fpValeRefeicao,
    fpValePresente,
    fpValeCombustivel,
    fpDuplicataMercantil,
    fpBoletoBancario,
    fpDepositoBancario,
    fpPagamentoInstantaneo,
    fpTransfBancario,
    fpProgramaFidelidade,
    fpSemPagamento,
    fpRegimeEspecial,
    fpOutro
};
// Ordinals run from 0 to 27 without gaps and then jump to 255 for bcNenhum, so ordinal-indexed
// lists and loops up to bcOutros never reach bcNenhum.
enum class TCardBrand : std::uint8_t {
    bcVisa,
    bcMasterCard,
    bcAmericanExpress,
    bcSorocred,
    bcDinersClub,
    bcElo,
    bcHipercard,
    bcAura,
    bcCabal,
    bcAlelo,
    bcBanesCard,
    bcCalCard,
    bcCredz,
    bcDiscover,
    bcGoodCard,
    bcGreenCard,
    bcHiper,
    bcJCB,
    bcMais,
    bcMaxVan,
    bcPolicard,
    bcRedeCompras,
    bcSodexo,
    bcValeCard,
    bcVerocheque,
    bcVR,
    bcTicket,
    bcOutros,
    bcNenhum = 255 ///< absent element, empty code
};
enum class TPaymentIntegration : std::uint8_t { tiNaoInformado,
                                                tiPagIntegrado,
                                                tiPagNaoIntegrado };
enum class TCscOperation : std::uint8_t { coConsultar,
                                          coNovo,
                                          coRevogar };
enum class TDocSituation : std::uint8_t { snAutorizado,
                                          snDenegado,
                                          snCancelado,
                                          snEncerrado };
enum class TTransportModal : std::uint8_t {
    mdRodoviario,
    mdAereo,
    mdAquaviario,
    mdFerroviario,
    mdDutoviario,
    mdMultimodal
};

// Tax situation enumerations.
enum class TGoodsOrigin : std::uint8_t {
    // A zero-initialized value is oeNacional. The empty member oeVazio sits last, at ordinal 10.
    oeNacional,
    oeEstrangeiraImportacaoDireta,
    oeEstrangeiraAdquiridaBrasil,
    oeNacionalConteudoImportacaoSuperior40,
    oeNacionalProcessosBasicos,
    oeNacionalConteudoImportacaoInferiorIgual40,
    oeEstrangeiraImportacaoDiretaSemSimilar,
    oeEstrangeiraAdquiridaBrasilSemSimilar,
    oeNacionalConteudoImportacaoSuperior70,
    oeReservado,
    oeVazio
};
// Ordinals do not follow code order. cst00 to cst90 take ordinals 0 to 13, the variant and empty
// members take 14 to 20, and cst02, cst15, cst53 and cst61 come after them at 21 to 24. No code
// can be computed from the ordinal.
enum class TIcmsCst : std::uint8_t {
    cst00,
    cst10,
    cst20,
    cst30,
    cst40,
    cst41,
    cst45,
    cst50,
    cst51,
    cst60,
    cst70,
    cst80,
    cst81,
    cst90,
    cstPart10,
    cstPart90,
    cstRep41,
    cstVazio,
    cstICMSOutraUF,
    cstICMSSN,
    cstRep60,
    cst02,
    cst15,
    cst53,
    cst61
};
enum class TIcmsCsosn : std::uint8_t {
    // The empty member is ordinal 0 here, so a zero-initialized TIcmsCsosn is empty, unlike
    // TIcmsCst, where cstVazio is 17.
    csosnVazio,
    csosn101,
    csosn102,
    csosn103,
    csosn201,
    csosn202,
    csosn203,
    csosn300,
    csosn400,
    csosn500,
    csosn900
};
enum class TIcmsBaseMode : std::uint8_t {
    dbiMargemValorAgregado,
    dbiPauta,
    dbiPrecoTabelado,
    dbiValorOperacao,
    dbiNenhum
};
// dbisNenhum is pinned at 255, leaving ordinals 7 to 254 unused. An ordinal-indexed text list
// therefore returns empty for it.
enum class TIcmsStBaseMode : std::uint8_t {
    dbisPrecoTabelado,
    dbisListaNegativa,
    dbisListaPositiva,
    dbisListaNeutra,
    dbisMargemValorAgregado,
    dbisPauta,
    dbisValordaOperacao,
    dbisNenhum = 255
};
// The real reasons take ordinals 0 to 13 and mdiNenhum is pinned at 255, so the same gap applies
// as in the ST base mode.
enum class TIcmsReliefReason : std::uint8_t {
    mdiTaxi,
    mdiDeficienteFisico,
    mdiProdutorAgropecuario,
    mdiFrotistaLocadora,
    mdiDiplomaticoConsular,
    mdiAmazoniaLivreComercio,
    mdiSuframa,
    mdiVendaOrgaosPublicos,
    mdiOutros,
    mdiDeficienteCondutor,
    mdiDeficienteNaoCondutor,
    mdiOrgaoFomento,
    mdiOlimpiadaRio2016,
    mdiSolicitadoFisco,
    mdiNenhum = 255
};
// ipi00, ipi49, ipi50 and ipi99 take ordinals 0 to 3. ipi01 to ipi05 and ipi51 to ipi55 follow at
// 4 to 13, so ordinal order differs from code order.
enum class TIpiCst : std::uint8_t {
    ipi00,
    ipi49,
    ipi50,
    ipi99,
    ipi01,
    ipi02,
    ipi03,
    ipi04,
    ipi05,
    ipi51,
    ipi52,
    ipi53,
    ipi54,
    ipi55
};
// Lists the same 33 codes in the same order as TCofinsCst, so an ordinal of one names the same
// code in the other. Ordinal 0 is code 01, not 00.
enum class TPisCst : std::uint8_t {
    pis01,
    pis02,
    pis03,
    pis04,
    pis05,
    pis06,
    pis07,
    pis08,
    pis09,
    pis49,
    pis50,
    pis51,
    pis52,
    pis53,
    pis54,
    pis55,
    pis56,
    pis60,
    pis61,
    pis62,
    pis63,
    pis64,
    pis65,
    pis66,
    pis67,
    pis70,
    pis71,
    pis72,
    pis73,
    pis74,
    pis75,
    pis98,
    pis99
};
enum class TCofinsCst : std::uint8_t {
    cof01,
    cof02,
    cof03,
    cof04,
    cof05,
    cof06,
    cof07,
    cof08,
    cof09,
    cof49,
    cof50,
    cof51,
    cof52,
    cof53,
    cof54,
    cof55,
    cof56,
    cof60,
    cof61,
    cof62,
    cof63,
    cof64,
    cof65,
    cof66,
    cof67,
    cof70,
    cof71,
    cof72,
    cof73,
    cof74,
    cof75,
    cof98,
    cof99
};
enum class TTaxRegime : std::uint8_t { crtSimplesNacional,
                                       crtSimplesExcessoReceita,
                                       crtRegimeNormal };
enum class TIssqnTaxSituation : std::uint8_t {
    ISSQNcSitTribVazio,
    ISSQNcSitTribNORMAL,
    ISSQNcSitTribRETIDA,
    ISSQNcSitTribSUBSTITUTA,
    ISSQNcSitTribISENTA
};
enum class TIssqnSpecialRegime : std::uint8_t {
    RTISSMicroempresaMunicipal,
    RTISSEstimativa,
    RTISSSociedadeProfissionais,
    RTISSCooperativa,
    RTISSMEI,
    RTISSMEEPP,
    RTISSNenhum
};
enum class TIssEnforceability : std::uint8_t {
    iiExigivel,
    iiNaoIncidencia,
    iiIsencao,
    iiExportacao,
    iiImunidade,
    iiExigSuspDecisaoJudicial,
    iiExigSuspProcessoAdm
};
enum class TIncentiveIndicator : std::uint8_t { iiSim,
                                                iiNao };
enum class TPisStSumIndicator : std::uint8_t { ispNenhum,
                                               ispPISSTNaoCompoe,
                                               ispPISSTCompoe };
enum class TCofinsStSumIndicator : std::uint8_t {
    iscNenhum,
    iscCOFINSSTNaoCompoe,
    iscCOFINSSTCompoe
};

// Event tables.
enum class TEventTypeDFe : std::uint8_t {
    // teNaoMapeado is ordinal 0, the value-initialized member. The NFe reader's first row maps to
    // it, so an unknown NFe event code reads as teNaoMapeado.
    teNaoMapeado,
    teCCe,
    teCancelamento,
    teManifDestConfirmacao,
    teManifDestCiencia,
    teManifDestDesconhecimento,
    teManifDestOperNaoRealizada,
    teEncerramento,
    teEPEC,
    teInclusaoCondutor,
    teMultiModal,
    teRegistroPassagem,
    teRegistroPassagemBRId,
    teEPECNFe,
    teRegistroCTe,
    teRegistroPassagemNFeCancelado,
    teRegistroPassagemNFeRFID,
    teCTeCancelado,
    teMDFeCancelado,
    teVistoriaSuframa,
    tePedProrrog1,
    tePedProrrog2,
    teCanPedProrrog1,
    teCanPedProrrog2,
    teEventoFiscoPP1,
    teEventoFiscoPP2,
    teEventoFiscoCPP1,
    teEventoFiscoCPP2,
    teRegistroPassagemNFe,
    teConfInternalizacao,
    teCTeAutorizado,
    teMDFeAutorizado,
    tePrestDesacordo,
    teGTV,
    teMDFeAutorizado2,
    teNaoEmbarque,
    teMDFeCancelado2,
    teMDFeAutorizadoComCTe,
    teRegPasNfeProMDFe,
    teRegPasNfeProMDFeCte,
    teRegPasAutMDFeComCte,
    teCancelamentoMDFeAutComCTe,
    teAverbacaoExportacao,
    teAutCteComplementar,
    teCancCteComplementar,
    teCTeSubstituicao,
    teCTeAnulacao,
    teLiberacaoEPEC,
    teLiberacaoPrazoCanc,
    teAutorizadoRedespacho,
    teAutorizadoRedespIntermed,
    teAutorizadoSubcontratacao,
    teAutorizadoServMultimodal,
    teCancelamentoPorSubstituicao,
    teAlteracaoPoltrona,
    teEvento110180,
    teEvento110181,
    teEvento110115,
    teEvento240140,
    teEvento240150,
    teEvento240170,
    teEvento110116, // members without a short name (ordinals 55 to 61)
    teExcessoBagagem,
    teEncerramentoFisco,
    teComprEntregaNFe,
    teCancComprEntregaNFe,
    teAtorInteressadoNFe,
    teComprEntregaCTe,
    teCancComprEntregaCTe,
    teEvento110117,
    teEvento110118, // ordinals 69 and 70, no short name
    teCancPrestDesacordo,
    teInsucessoEntregaCTe,
    teCancInsucessoEntregaCTe
};
enum class TEventAuthorType : std::uint8_t {
    atEmpresaEmitente,
    atEmpresaDestinataria,
    atEmpresa,
    atFisco,
    atRFB,
    atOutros
};

// ---------------------------------------------------------------- converters

#define ZEDMAR_CODE_PAIR(Enum, Writer, Reader)  \
    QString Writer(Enum member);                \
    Enum Reader(bool& ok, const QString& text); \
    std::span<const TCodeRow<Enum>> Reader##Table();

// Each use declares three functions over one shared row list. Here they are EnvironmentToStr,
// StrToEnvironment and StrToEnvironmentTable, and the last returns the rows both conversions scan.
ZEDMAR_CODE_PAIR(TfisTipoAmbiente, EnvironmentToStr, StrToEnvironment)
ZEDMAR_CODE_PAIR(TfisTipoEmissao, EmissionTypeToStr, StrToEmissionType)
ZEDMAR_CODE_PAIR(TfisTipoImpressao, PrintTypeToStr, StrToPrintType)
ZEDMAR_CODE_PAIR(TPaymentIndicator, PaymentIndicatorToStr, StrToPaymentIndicator)
ZEDMAR_CODE_PAIR(TIssueProcess, IssueProcessToStr, StrToIssueProcess)
ZEDMAR_CODE_PAIR(TOperationType, OperationTypeToStr, StrToOperationType)
ZEDMAR_CODE_PAIR(TDestinationIndicator, DestinationIndicatorToStr, StrToDestinationIndicator)
ZEDMAR_CODE_PAIR(TFinalConsumerIndicator, FinalConsumerIndicatorToStr, StrToFinalConsumerIndicator)
ZEDMAR_CODE_PAIR(TPresenceIndicator, PresenceIndicatorToStr, StrToPresenceIndicator)
ZEDMAR_CODE_PAIR(TEcfModel, EcfModelToStr, StrToEcfModel)
ZEDMAR_CODE_PAIR(TRecipientIeIndicator, RecipientIeIndicatorToStr, StrToRecipientIeIndicator)
ZEDMAR_CODE_PAIR(TTotalIndicator, TotalIndicatorToStr, StrToTotalIndicator)
ZEDMAR_CODE_PAIR(TTransportRoute, TransportRouteToStr, StrToTransportRoute)
ZEDMAR_CODE_PAIR(TImportIntermediation, ImportIntermediationToStr, StrToImportIntermediation)
ZEDMAR_CODE_PAIR(TProcessOrigin, ProcessOriginToStr, StrToProcessOrigin)
ZEDMAR_CODE_PAIR(TPaymentForm, PaymentFormToStr, StrToPaymentForm)
ZEDMAR_CODE_PAIR(TCardBrand, CardBrandToStr, StrToCardBrand)
ZEDMAR_CODE_PAIR(TPaymentIntegration, PaymentIntegrationToStr, StrToPaymentIntegration)
ZEDMAR_CODE_PAIR(TCscOperation, CscOperationToStr, StrToCscOperation)
ZEDMAR_CODE_PAIR(TGoodsOrigin, GoodsOriginToStr, StrToGoodsOrigin)
ZEDMAR_CODE_PAIR(TIcmsCsosn, CsosnToStr, StrToCsosn)
ZEDMAR_CODE_PAIR(TIcmsBaseMode, IcmsBaseModeToStr, StrToIcmsBaseMode)
ZEDMAR_CODE_PAIR(TIcmsStBaseMode, IcmsStBaseModeToStr, StrToIcmsStBaseMode)
ZEDMAR_CODE_PAIR(TIcmsReliefReason, IcmsReliefReasonToStr, StrToIcmsReliefReason)
ZEDMAR_CODE_PAIR(TIpiCst, IpiCstToStr, StrToIpiCst)
ZEDMAR_CODE_PAIR(TPisCst, PisCstToStr, StrToPisCst)
ZEDMAR_CODE_PAIR(TCofinsCst, CofinsCstToStr, StrToCofinsCst)
ZEDMAR_CODE_PAIR(TTaxRegime, TaxRegimeToStr, StrToTaxRegime)
ZEDMAR_CODE_PAIR(TIssqnTaxSituation, IssqnTaxSituationToStr, StrToIssqnTaxSituation)
ZEDMAR_CODE_PAIR(TIssqnSpecialRegime, IssqnSpecialRegimeToStr, StrToIssqnSpecialRegime)
ZEDMAR_CODE_PAIR(TIssEnforceability, IssEnforceabilityToStr, StrToIssEnforceability)
ZEDMAR_CODE_PAIR(TIncentiveIndicator, IncentiveIndicatorToStr, StrToIncentiveIndicator)
ZEDMAR_CODE_PAIR(TPisStSumIndicator, PisStSumIndicatorToStr, StrToPisStSumIndicator)
ZEDMAR_CODE_PAIR(TCofinsStSumIndicator, CofinsStSumIndicatorToStr, StrToCofinsStSumIndicator)
ZEDMAR_CODE_PAIR(TEventAuthorType, AuthorTypeToStr, StrToAuthorType)

// The ICMS CST writes and reads through different lists (variant members write a published
// code and read only from their own token).
QString CstIcmsToStr(TIcmsCst member);
TIcmsCst StrToCstIcms(bool& ok, const QString& text);
// Two accessors exist because the reader does not scan CstIcmsWriteTable. A text written for a
// variant member is read back through CstIcmsReadTable, where the last matching row decides the
// member.
std::span<const TCodeRow<TIcmsCst>> CstIcmsWriteTable();
std::span<const TCodeRow<TIcmsCst>> CstIcmsReadTable();

// Readers only.
TDocSituation StrToDocSituation(bool& ok, const QString& text);
// Only the reading direction exists for these two enumerations; no writer is declared for them.
TTransportModal StrToTransportModal(bool& ok, const QString& text);

// Printed texts.
QString PaymentFormToText(TPaymentForm member, const QString& description = QString());
QString CardBrandToText(TCardBrand member);
QString ProcessOriginToText(TProcessOrigin member);

/// Abbreviation of the state of an IBGE state code; empty when unknown.
QString UFCodeToAbbrev(int code);
/// Kind of a document in a distribution response from its schema file name; raises on an
/// unlisted kind.
TSchemaDFe StrToSchemaDFe(const QString& text);

// Group names and identifiers used by the ICMS writer.
QString CsosnToGroupSuffix(TIcmsCsosn member);
QString CsosnToFieldCode(TIcmsCsosn member);
QString CstIcmsToFieldCode(TIcmsCst member);

// ---------------------------------------------------------------- event types

QString EventTypeToCode(TEventTypeDFe member);
QString EventTypeToName(TEventTypeDFe member);

using TStrToEventTypeFunc = TEventTypeDFe (*)(bool& ok, const QString& code);
// One registry entry, pairing a family's reader with the family name it answers to.
// StrToEventTypeOfDFe picks an entry by family and calls its Converter.
struct TStrToTpEventoDFe {
    TStrToEventTypeFunc Converter;
    QString Family; ///< stored upper-cased
};

/// Adds a family's event-code reader; the first registration of a family stays.
void RegisterEventTypeConverter(TStrToEventTypeFunc converter, const QString& family);
/// Reads an event code through the reader registered for the family.
TEventTypeDFe StrToEventTypeOfDFe(bool& ok, const QString& code, const QString& family);
/// The registry as it stands (read-only).
QList<TStrToTpEventoDFe> EventTypeConverterRegistry();
