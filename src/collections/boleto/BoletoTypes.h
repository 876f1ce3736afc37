/*
 * Declares the enumerations that the boleto component's settings and bank classes switch on. Only
 * the remittance layout spells out its values; every other enumerator takes its position counting
 * from zero, so adding one anywhere but at the end, or reordering, shifts the value of every
 * enumerator after it.
 */
#pragma once
// Enumerations of the boleto component, in their stored order.

namespace zedmar {

// c400 is 0 and c240 is 1; the Sicredi discount-kind mapping switches to its two-letter scheme
// only under c400.
enum class TZERuLayoutRemessa { c400 = 0,
                                c240 = 1 };

enum class TZERuResponEmissao {
    tbCliEmite,
    // tbBancoEmite is 1; under it the Sicredi class treats a title whose stored number is empty or
    // "00000" as unnumbered and prints no nosso número.
    tbBancoEmite,
    tbBancoReemite,
    tbBancoNaoReemite,
    tbBancoPreEmite
};

enum class TZERuCaracTitulo {
    tcSimples,
    tcVinculada,
    tcCaucionada,
    tcDescontada,
    tcVendor,
    tcDireta,
    tcSimplesRapComReg,
    tcCaucionadaRapComReg,
    tcDiretaEspecial
};

enum class TZERuPessoa { pFisica,
                         pJuridica,
                         pOutras,
                         // pNenhum is 3; the same enumeration serves the beneficiary through the
                         // alias below.
                         pNenhum };
using TZERuPessoaCedente = TZERuPessoa;

enum class TZERuTipoCarteira { tctSimples,
                               tctRegistrada,
                               tctEletronica };

enum class TZERuIdentDistribuicao { tbBancoDistribui,
                                    tbClienteDistribui };

enum class TZERuPIXTipoChave { tchNenhuma,
                               tchEmail,
                               tchCPF,
                               tchCNPJ,
                               tchCelular,
                               tchAleatoria };

enum class TZERuBolLayOut {
    lPadrao,
    lCarne,
    lFatura,
    lPadraoEntrega,
    lReciboTopo,
    lPadraoEntrega2,
    lFaturaDetal,
    lTermica80mm,
    lPadraoPIX,
    lPrestaServicos,
    lCarneA5
};

/// Collection type: which bank class the bank owner creates.
enum class TZERuTipoCobranca {
    // cobNenhum is 0, so a zeroed setting selects no bank; counting from here, cobSicred is 8.
    cobNenhum,
    cobBancoDoBrasil,
    cobSantander,
    cobCaixaEconomica,
    cobCaixaSicob,
    cobBradesco,
    cobItau,
    cobBancoMercantil,
    cobSicred,
    cobBancoob,
    cobBanrisul,
    cobBanestes,
    cobHSBC,
    cobBancoDoNordeste,
    cobBRB,
    cobBicBanco,
    cobBradescoSICOOB,
    cobBancoSafra,
    cobSafraBradesco,
    cobBancoCECRED,
    cobBancoDaAmazonia,
    cobBancoDoBrasilSICOOB,
    cobUniprime,
    cobUnicredRS,
    cobBanese,
    cobCrediSIS,
    cobUnicredES,
    cobBancoCresolSCRS,
    cobCitiBank,
    cobBancoABCBrasil,
    cobDaycoval,
    cobUniprimeNortePR,
    cobBancoPine,
    cobBancoPineBradesco,
    cobUnicredSC,
    cobBancoAlfa,
    cobBancoDoBrasilAPI,
    cobBancoDoBrasilWS,
    cobBancoCresol,
    cobMoneyPlus,
    cobBancoC6,
    cobBancoRendimento,
    cobBancoInter,
    cobBancoSofisaSantander,
    cobBS2,
    cobPenseBankAPI,
    cobBTGPactual,
    cobBancoOriginal,
    cobBancoVotorantim,
    cobBancoPefisa,
    cobBancoFibra,
    cobBancoSofisaItau,
    cobBancoIndustrialBrasil,
    cobBancoAthenaBradesco,
    cobBancoQITechSCD
};

} // namespace zedmar
