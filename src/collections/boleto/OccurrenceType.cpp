/*
 * Gives each occurrence kind its display text and sorts kinds into remittance commands, return
 * occurrences and liquidations. A kind's value indexes the descriptions table directly, so entry i
 * describes the kind of value i, and the table and the enum must stay in the same order.
 * OccurrenceTypeDescription reads the table after a bounds check. IsRemittanceCommand and
 * IsReturnOccurrence classify by value ranges that follow the table's split: Remessa entries up to
 * 90, Retorno entries from 91. IsLiquidationOccurrence instead lists its kinds by name, so it does
 * not depend on where they sit.
 */
#include "collections/boleto/OccurrenceType.h"

#include <array>

namespace zedmar {

namespace {

// One description per kind, in value order; the description is also the kind's name.
const std::array<const char*, OccurrenceTypeCount> descriptions = {
    "Remessa Registrar",                                                              // 0
    "Remessa Baixar",                                                                 // 1
    "Remessa Debitar Em Conta",                                                       // 2
    "Remessa Conceder Abatimento",                                                    // 3
    "Remessa Cancelar Abatimento",                                                    // 4
    "Remessa Conceder Desconto",                                                      // 5
    "Remessa Cancelar Desconto",                                                      // 6
    "Remessa Alterar Vencimento",                                                     // 7
    "Remessa Alterar Vencimento Sustar Protesto",                                     // 8
    "Remessa Protestar",                                                              // 9
    "Remessa Sustar Protesto",                                                        // 10
    "Remessa Cancelar Instrucao Protesto Baixa",                                      // 11
    "Remessa Cancelar Instrucao Protesto",                                            // 12
    "Remessa Dispensar Juros",                                                        // 13
    "Remessa Alterar Nome Endereco Sacado",                                           // 14
    "Remessa Alterar Numero Controle",                                                // 15
    "Remessa Outras Ocorrencias",                                                     // 16
    "Remessa Alterar Controle Participante",                                          // 17
    "Remessa Alterar SeuNumero",                                                      // 18
    "Remessa Transf Cessao Credito ID Prod10",                                        // 19
    "Remessa Transferencia Carteira",                                                 // 20
    "Remessa Dev Transferencia Carteira",                                             // 21
    "Remessa Desagendar Debito Automatico",                                           // 22
    "Remessa Acertar Rateio Credito",                                                 // 23
    "Remessa Cancelar Rateio Credito",                                                // 24
    "Remessa Alterar Uso Empresa",                                                    // 25
    "Remessa Nao Protestar",                                                          // 26
    "Remessa Protesto Fins Falimentares",                                             // 27
    "Remessa Baixa Por Pagto Direto Cedente",                                         // 28
    "Remessa Cancelar Instrucao",                                                     // 29
    "Remessa Alterar Venc Sustar Protesto",                                           // 30
    "Remessa Cedente Discorda Sacado",                                                // 31
    "Remessa Cedente Solicita Dispensa Juros",                                        // 32
    "Remessa Outras Alteracoes",                                                      // 33
    "Remessa Alterar Modalidade",                                                     // 34
    "Remessa Alterar Exclusivo Cliente",                                              // 35
    "Remessa Nao Cobrar Juros Mora",                                                  // 36
    "Remessa Cobrar Juros Mora",                                                      // 37
    "Remessa Alterar Valor Titulo",                                                   // 38
    "Remessa Excluir Sacador Avalista",                                               // 39
    "Remessa Alterar Numero Dias Protesto",                                           // 40
    "Remessa Alterar Prazo Protesto",                                                 // 41
    "Remessa Alterar Prazo Devolucao",                                                // 42
    "Remessa Alterar Outros Dados",                                                   // 43
    "Remessa Alterar Dados Emissao Bloqueto",                                         // 44
    "Remessa Alterar Protesto Devolucao",                                             // 45
    "Remessa Alterar Devolucao Protesto",                                             // 46
    "Remessa Negativacao Serasa",                                                     // 47
    "Remessa Excluir Negativacao Serasa",                                             // 48
    "Remessa Alterar Juros e Mora",                                                   // 49
    "Remessa Alterar Valor/Percentual Multa",                                         // 50
    "Remessa Dispensar Cobrança de Multa",                                            // 51
    "Remessa Alterar Valor/Data de Desconto",                                         // 52
    "Remessa Não Conceder Desconto",                                                  // 53
    "Remessa Alterar Valor de Abatimento",                                            // 54
    "Remessa Alterar Prazo Limite de Recebimento",                                    // 55
    "Remessa Dispensar Prazo Limite de Recebimento",                                  // 56
    "Remessa Alterar número do título do Beneficiário",                               // 57
    "Remessa Alterar Dados Pagador",                                                  // 58
    "Remessa Alterar dados Sacador/Avalista",                                         // 59
    "Remessa Recusa Alegação do Pagador",                                             // 60
    "Remessa Alterar Dados Rateio de Crédito",                                        // 61
    "Remessa Pedido de Cancelamento Dados do Rateio de Crédito",                      // 62
    "Remessa Pedido de Desagendamento do Débito Automático",                          // 63
    "Remessa Alterar Espécie de Título",                                              // 64
    "Remessa Contrato de Cobrança",                                                   // 65
    "Remessa Negativação Sem Protesto",                                               // 66
    "Remessa Baixa Título Negativado Sem Protesto",                                   // 67
    "Remessa Alterar Valor Mínimo",                                                   // 68
    "Remessa Alterar Valor Máximo",                                                   // 69
    "Remessa Excluir Negativacao Serasa e Baixar",                                    // 70
    "Remessa Pedido de negativação",                                                  // 71
    "Remessa Excluir negativação e baixar",                                           // 72
    "Remessa Excluir negativação e manter em carteira",                               // 73
    "Remessa Sustar Protesto e baixar",                                               // 74
    "Remessa Sustar Protesto e manter em carteira",                                   // 75
    "Remessa Resusa Alegação do Sacado",                                              // 76
    "Remessa Protestar Automaticamente",                                              // 77
    "Remessa Alteração de Status Desconto",                                           // 78
    "Remessa Protestar Urgente",                                                      // 79
    "Remessa Registrar Direta",                                                       // 80
    "Remessa Alterar Numero Dias Baixa",                                              // 81
    "Remessa Alterar Valor Mínimo/Máximo",                                            // 82
    "Remessa Alteração Quantidade Parcelas",                                          // 83
    "Remessa Alteração Valor Nominal",                                                // 84
    "Remessa Não Baixar Automaticamente",                                             // 85
    "Remessa Alteração Percentual Para Mínimo",                                       // 86
    "Remessa Alteração Percentual Para Máximo",                                       // 87
    "Remessa Alteração Percentual Para Mínimo/Máximo",                                // 88
    "Remessa Prorrogar Vencimento",                                                   // 89
    "Remessa Boleto Hibrido",                                                         // 90
    "Retorno Abatimento Cancelado",                                                   // 91
    "Retorno Abatimento Concedido",                                                   // 92
    "Retorno Acerto Controle Participante",                                           // 93
    "Retorno Acerto Dados Rateio Credito",                                            // 94
    "Retorno Acerto Depositaria",                                                     // 95
    "Retorno Aguardando Autorizacao Protesto Edital",                                 // 96
    "Retorno Alegacao DoSacado",                                                      // 97
    "Retorno Alteracao Dados Baixa",                                                  // 98
    "Retorno Alteracao Dados Nova Entrada",                                           // 99
    "Retorno Alteracao Dados Rejeitados",                                             // 100
    "Retorno Alteracao Data Emissao",                                                 // 101
    "Retorno Alteracao Especie",                                                      // 102
    "Retorno Alteracao Instrucao",                                                    // 103
    "Retorno Alteracao Opcao Devolucao Para Protesto Confirmada",                     // 104
    "Retorno Alteracao Opcao Protesto Para Devolucao Confirmada",                     // 105
    "Retorno Alteracao Outros Dados Rejeitada",                                       // 106
    "Retorno Alteracao Reemissao Bloqueto Confirmada",                                // 107
    "Retorno Alteracao Seu Numero",                                                   // 108
    "Retorno Alteracao Uso Cedente",                                                  // 109
    "Retorno Alterar Data Desconto",                                                  // 110
    "Retorno Alterar Prazo Limite Recebimento",                                       // 111
    "Retorno Alterar Sacador Avalista",                                               // 112
    "Retorno Baixa Automatica",                                                       // 113
    "Retorno Baixa Credito CC Atraves Sispag",                                        // 114
    "Retorno Baixa Credito CC Atraves Sispag Sem Titulo Corresp",                     // 115
    "Retorno Baixado",                                                                // 116
    "Retorno Baixado FrancoPagamento",                                                // 117
    "Retorno Baixado InstAgencia",                                                    // 118
    "Retorno Baixado Por Devolucao",                                                  // 119
    "Retorno Baixado Via Arquivo",                                                    // 120
    "Retorno Baixa Liquidado Edital",                                                 // 121
    "Retorno Baixa Manual Confirmada",                                                // 122
    "Retorno Baixa Ou Liquidacao Estornada",                                          // 123
    "Retorno Baixa Por Protesto",                                                     // 124
    "Retorno Baixa Por Ter Sido Liquidado",                                           // 125
    "Retorno Baixa Rejeitada",                                                        // 126
    "Retorno Baixa Simples",                                                          // 127
    "Retorno Baixa Solicitada",                                                       // 128
    "Retorno Baixa Titulo Negativado Sem Protesto",                                   // 129
    "Retorno Baixa Transferencia Para Desconto",                                      // 130
    "Retorno Cancelamento Dados Rateio",                                              // 131
    "Retorno Cheque Compensado",                                                      // 132
    "Retorno Cheque Devolvido",                                                       // 133
    "Retorno Cheque Pendente Compensacao",                                            // 134
    "Retorno Cobranca Contratual",                                                    // 135
    "Retorno Cobranca Creditar",                                                      // 136
    "Retorno Comando Recusado",                                                       // 137
    "Retorno Conf Cancelamento Negativacao Expressa Tarifa",                          // 138
    "Retorno Conf Entrada Negativacao Expressa Tarifa",                               // 139
    "Retorno Conf Exclusao Entrada Negativacao Expressa Por Liquidacao Tarifa",       // 140
    "Retorno Conf Instrucao Transferencia Carteira Modalidade Cobranca",              // 141
    "Retorno Confirmacao Alteracao Banco Sacado",                                     // 142
    "Retorno Confirmacao Alteracao Juros Mora",                                       // 143
    "Retorno Confirmacao Email SMS",                                                  // 144
    "Retorno Confirmacao Entrada Cobranca Simples",                                   // 145
    "Retorno Confirmacao Exclusao Banco Sacado",                                      // 146
    "Retorno Confirmacao Inclusao Banco Sacado",                                      // 147
    "Retorno Confirmacao Pedido Excl Negativacao",                                    // 148
    "Retorno Confirmacao Receb Pedido Negativacao",                                   // 149
    "Retorno Confirma Recebimento Instrucao NaoNegativar",                            // 150
    "Retorno Conf Recebimento Inst Cancelamento Negativacao Expressa",                // 151
    "Retorno Conf Recebimento Inst Entrada Negativacao Expressa",                     // 152
    "Retorno Conf Recebimento Inst Exclusao Entrada Negativacao Expressa",            // 153
    "Retorno Custas Cartorio",                                                        // 154
    "Retorno Custas Cartorio Distribuidor",                                           // 155
    "Retorno Custas Edital",                                                          // 156
    "Retorno Custas Irregularidade",                                                  // 157
    "Retorno Custas Protesto",                                                        // 158
    "Retorno Custas Sustacao",                                                        // 159
    "Retorno Custas Sustacao Judicial",                                               // 160
    "Retorno Dados Alterados",                                                        // 161
    "Retorno Debito Custas Antecipadas",                                              // 162
    "Retorno Debito Direto Autorizado",                                               // 163
    "Retorno Debito Direto NaoAutorizado",                                            // 164
    "Retorno Debito Em Conta",                                                        // 165
    "Retorno Debito Mensal Tarifa Aviso Movimentacao Titulos",                        // 166
    "Retorno Debito Mensal Tarifas Extrado Posicao",                                  // 167
    "Retorno Debito Mensal Tarifas Manutencao Titulos Vencidos",                      // 168
    "Retorno Debito Mensal Tarifas Outras Instrucoes",                                // 169
    "Retorno Debito Mensal Tarifas Outras Ocorrencias",                               // 170
    "Retorno Debito Mensal Tarifas Protestos",                                        // 171
    "Retorno Debito Mensal Tarifas SustacaoProtestos",                                // 172
    "Retorno Debito Tarifas",                                                         // 173
    "Retorno Desagendamento Debito Automatico",                                       // 174
    "Retorno Desconto Cancelado",                                                     // 175
    "Retorno Desconto Concedido",                                                     // 176
    "Retorno Desconto Retificado",                                                    // 177
    "Retorno Despesa Cartorio",                                                       // 178
    "Retorno Despesas Protesto",                                                      // 179
    "Retorno Despesas Sustacao Protesto",                                             // 180
    "Retorno Devolvido Pelo Cartorio",                                                // 181
    "Retorno Dispensar Indexador",                                                    // 182
    "Retorno Dispensar Prazo Limite Recebimento",                                     // 183
    "Retorno Email SMS Rejeitado",                                                    // 184
    "Retorno Emissao Bloqueto Banco Sacado",                                          // 185
    "Retorno Encaminhado A Cartorio",                                                 // 186
    "Retorno Endereco Sacado Alterado",                                               // 187
    "Retorno Entrada Bordero Manual",                                                 // 188
    "Retorno Entrada Confirmada Rateio Credito",                                      // 189
    "Retorno Entrada Em Cartorio",                                                    // 190
    "Retorno Entrada Registrada Aguardando Avaliacao",                                // 191
    "Retorno Entrada Rejeita CEP Irregular",                                          // 192
    "Retorno Entrada Rejeitada Carne",                                                // 193
    "Retorno Entrada Titulo Banco Sacado Rejeitada",                                  // 194
    "Retorno Equalizacao Vendor",                                                     // 195
    "Retorno Estorno Baixa Liquidacao",                                               // 196
    "Retorno Estorno Pagamento",                                                      // 197
    "Retorno Estorno Protesto",                                                       // 198
    "Retorno Instrucao Cancelada",                                                    // 199
    "Retorno Instrucao Negativacao Expressa Rejeitada",                               // 200
    "Retorno Instrucao Protesto Rejeitada Sustada Ou Pendente",                       // 201
    "Retorno Instrucao Rejeitada",                                                    // 202
    "Retorno IOF Invalido",                                                           // 203
    "Retorno Juros Dispensados",                                                      // 204
    "Retorno Liquidado",                                                              // 205
    "Retorno Liquidado Apos Baixa Ou Nao Registro",                                   // 206
    "Retorno Liquidado Em Cartorio",                                                  // 207
    "Retorno Liquidado Parcialmente",                                                 // 208
    "Retorno Liquidado PorConta",                                                     // 209
    "Retorno Liquidado Saldo Restante",                                               // 210
    "Retorno Liquidado Sem Registro",                                                 // 211
    "Retorno Manutencao Banco Sacado Rejeitada",                                      // 212
    "Retorno Manutencao Sacado Rejeitada",                                            // 213
    "Retorno Manutencao Titulo Vencido",                                              // 214
    "Retorno Negativacao Expressa Informacional",                                     // 215
    "Retorno Nome Sacado Alterado",                                                   // 216
    "Retorno Ocorrencias Do Sacado",                                                  // 217
    "Retorno Outras Ocorrencias",                                                     // 218
    "Retorno Outras Tarifas Alteracao",                                               // 219
    "Retorno Pagador DDA",                                                            // 220
    "Retorno Prazo Devolucao Alterado",                                               // 221
    "Retorno Prazo Protesto Alterado",                                                // 222
    "Retorno Protestado",                                                             // 223
    "Retorno Protesto Imediato Falencia",                                             // 224
    "Retorno Protesto Ou Sustacao Estornado",                                         // 225
    "Retorno Protesto Sustado",                                                       // 226
    "Retorno Recebimento Instrucao Alterar Dados",                                    // 227
    "Retorno Recebimento Instrucao Alterar EnderecoSacado",                           // 228
    "Retorno Recebimento Instrucao Alterar Juros",                                    // 229
    "Retorno Recebimento Instrucao Alterar NomeSacado",                               // 230
    "Retorno Recebimento Instrucao Alterar Tipo Cobranca",                            // 231
    "Retorno Recebimento Instrucao Alterar Valor Titulo",                             // 232
    "Retorno Recebimento Instrucao Alterar Vencimento",                               // 233
    "Retorno Recebimento Instrucao Baixar",                                           // 234
    "Retorno Recebimento Instrucao Cancelar Abatimento",                              // 235
    "Retorno Recebimento Instrucao Cancelar Desconto",                                // 236
    "Retorno Recebimento Instrucao Conceder Abatimento",                              // 237
    "Retorno Recebimento Instrucao Conceder Desconto",                                // 238
    "Retorno Recebimento Instrucao Dispensar Juros",                                  // 239
    "Retorno Recebimento Instrucao Nao Protestar",                                    // 240
    "Retorno Recebimento Instrucao Protestar",                                        // 241
    "Retorno Recebimento Instrucao Sustar Protesto",                                  // 242
    "Retorno Reembolso Devolucao Desconto Vendor",                                    // 243
    "Retorno Reembolso Nao Efetuado",                                                 // 244
    "Retorno Reembolso Transferencia Desconto Vendor",                                // 245
    "Retorno Registro Confirmado",                                                    // 246
    "Retorno Registro Recusado",                                                      // 247
    "Retorno Relacao De Titulos",                                                     // 248
    "Retorno Remessa Rejeitada",                                                      // 249
    "Retorno Reservado",                                                              // 250
    "Retorno Retirado De Cartorio",                                                   // 251
    "Retorno Segunda Via Instrumento Protesto",                                       // 252
    "Retorno Segunda Via Instrumento Protesto Cartorio",                              // 253
    "Retorno Solicitacao Impressao Titulo Confirmada",                                // 254
    "Retorno Sustacao Envio Cartorio",                                                // 255
    "Retorno Sustado Judicial",                                                       // 256
    "Retorno Tarifa Aviso Cobranca",                                                  // 257
    "Retorno Tarifa De Manutencao De Titulos Vencidos",                               // 258
    "Retorno Tarifa De Relacao Das Liquidacoes",                                      // 259
    "Retorno Tarifa Email Cobranca Ativa Eletronica",                                 // 260
    "Retorno Tarifa Emissao Aviso Movimentacao Titulos",                              // 261
    "Retorno Tarifa Emissao Boleto Envio Duplicata",                                  // 262
    "Retorno Tarifa Extrato Posicao",                                                 // 263
    "Retorno Tarifa Instrucao",                                                       // 264
    "Retorno Tarifa Mensal Baixas Bancos Corresp Carteira",                           // 265
    "Retorno Tarifa Mensal Baixas Carteira",                                          // 266
    "Retorno Tarifa Mensal Cancelamento Negativacao Expressa",                        // 267
    "Retorno Tarifa Mensal Email Cobranca AtivaEletronica",                           // 268
    "Retorno Tarifa Mensal Emissao Boleto Envio Duplicata",                           // 269
    "Retorno Tarifa Mensal Exclusao Entrada Negativacao Expressa",                    // 270
    "Retorno Tarifa Mensal Exclusao Negativacao Expressa Por Liquidacao",             // 271
    "Retorno Tarifa Mensal Liquidacoes Bancos Corresp Carteira",                      // 272
    "Retorno Tarifa Mensal Liquidacoes Carteira",                                     // 273
    "Retorno Tarifa Mensal Por Boleto Ate 03 Envio Cobranca Ativa Eletronica",        // 274
    "Retorno Tarifa Mensal Ref Entradas Bancos Corresp Carteira",                     // 275
    "Retorno Tarifa Mensal SMS Cobranca Ativa Eletronica",                            // 276
    "Retorno Tarifa Ocorrencias",                                                     // 277
    "Retorno Tarifa Por Boleto Ate 03 Envio Cobranca Ativa Eletronica",               // 278
    "Retorno Tarifa SMS Cobranca Ativa Eletronica",                                   // 279
    "Retorno Tipo Cobranca Alterado",                                                 // 280
    "Retorno Titulo DDA Nao Reconhecido Pagador",                                     // 281
    "Retorno Titulo DDA Reconhecido Pagador",                                         // 282
    "Retorno Titulo DDA Recusado CIP",                                                // 283
    "Retorno Titulo Em Ser",                                                          // 284
    "Retorno Titulo Ja Baixado",                                                      // 285
    "Retorno Titulo Nao Existe",                                                      // 286
    "Retorno Titulo Pagamento Cancelado",                                             // 287
    "Retorno Titulo Pago Em Cheque",                                                  // 288
    "Retorno Titulo Sustado Judicialmente",                                           // 289
    "Retorno Transferencia Carteira",                                                 // 290
    "Retorno Transferencia Carteira Baixa",                                           // 291
    "Retorno Transferencia Carteira Entrada",                                         // 292
    "Retorno Transferencia Cedente",                                                  // 293
    "Retorno Transito Pago Cartorio",                                                 // 294
    "Retorno Vencimento Alterado",                                                    // 295
    "Retorno Rejeicao Sacado",                                                        // 296
    "Retorno Aceite Sacado",                                                          // 297
    "Retorno Liquidado On Line",                                                      // 298
    "Retorno Estorno Liquidacao OnLine",                                              // 299
    "Retorno Confirmacao Alteracao Valor Nominal",                                    // 300
    "Retorno Confirmacao Alteracao Valor Percentual Minimo Maximo",                   // 301
    "Tipo Ocorrencia Nenhum",                                                         // 302
    "Retorno Confirmação de Recebimento de Pedido de Negativação",                    // 303
    "Retorno Confirmação de Recebimento de Pedido de Exclusão de Negativação",        // 304
    "Retorno Confirmação de Entrada de Negativação",                                  // 305
    "Retorno Entrada de Negativação Rejeitada",                                       // 306
    "Retorno Confirmação de Exclusão de Negativação",                                 // 307
    "Retorno Exlusão de Negativação Rejeitada",                                       // 308
    "Retorno Exclusão e Negativação por Outros Motivos",                              // 309
    "Retorno Ocorrência Informacional por Outros Motivos",                            // 310
    "Retorno Inclusão de Negativação",                                                // 311
    "Retorno Exclusão de Negativação",                                                // 312
    "Retorno Em Transito",                                                            // 313
    "Retorno Liquidação em Condicional em Cartório Com Cheque do Próprio Devedor",    // 314
    "Retorno Título Protestado Sustado Judicialmente em definitivo",                  // 315
    "Retorno Liquidação de Título Descontado",                                        // 316
    "Retorno Protesto Em Cartório",                                                   // 317
    "Retorno Sustação Solicitada",                                                    // 318
    "Retorno Título Utilizado Como Garantia em Operação de Desconto",                 // 319
    "Retorno Título Descontável Com Desistência de Garantia em Operação de Desconto", // 320
    "Retorno Intenção de Pagamento",                                                  // 321
    "Retorno Entrada Confirmada na CIP",                                              // 322
    "Retorno Confirmação de alteração do valor mínimo/percentual",                    // 323
    "Retorno Confirmação de alteração do valor máximo/percentual",                    // 324
    "Retorno Confirmação de Pedido de Dispensa de Multa",                             // 325
    "Retorno Confirmação do Pedido de Cobrança de Multa",                             // 326
    "Retorno Confirmação do Pedido de Alteração do Beneficiário do Título",           // 327
    "Retorno Excluir Protesto Carta Anuencia",                                        // 328
    "Retorno Confirmação Cancelamento Baixa Automatica",                              // 329
    "Retorno Confirmação Alteracao Dias Baixa Automatica",                            // 330
    "Retorno Confirmação Instrucao Protesto",                                         // 331
    "Retorno Confirmação Instrucao Sustacao Protesto",                                // 332
    "Retorno Confirmação Instrucao Nao Protestar",                                    // 333
    "Retorno Confirmação Instrucao Nao Baixar Automaticamente",                       // 334
    "Retorno Alteracao Percentual Minimo",                                            // 335
    "Retorno Alteracao Percentual Maximo",                                            // 336
    "Retorno Alteracao Percentual Minimo Maximo",                                     // 337
    "Retorno Recebimento Instrucao Nao Baixar",                                       // 338
    "Retorno Confirmacao Protesto",                                                   // 339
    "Retorno Confirmacao Sustacao",                                                   // 340
    "Retorno Protesto Sustado Judicialmente",                                         // 341
    "Retorno Confirmação Instrucao Sustar Protesto",                                  // 342
    "Retorno Confirmação Instrucao Alteracao Dias Baixa Automatica",                  // 343
    "Retorno Alteracao Quantidade Parcela",                                           // 344
};

} // namespace

// The text is the kind's name exactly as the table spells it, accents and uneven capitals
// included; entry 51 gives "Remessa Dispensar Cobrança de Multa". No translation or formatting is
// applied.
QString OccurrenceTypeDescription(TZERuOccurrenceType kind)
{
    // A kind at or above OccurrenceTypeCount gives an empty QString instead of indexing the table,
    // so callers that show the text get a blank for an unknown kind.
    if (kind >= OccurrenceTypeCount)
        return {};
    // The entries are decoded as UTF-8 because several carry accented letters (Cobrança, Não,
    // Crédito); read as Latin-1, each accented letter would become two characters. Each call
    // builds a new QString from the stored bytes.
    return QString::fromUtf8(descriptions[kind]);
}

// In the table, Remessa Boleto Hibrido is entry 90, the last Remessa entry before Retorno
// Abatimento Cancelado at 91. The test is one comparison against toeRemessaBoletoHibrido, so it
// relies on every command being numbered before every return.
bool IsRemittanceCommand(TZERuOccurrenceType kind) { return kind <= toeRemessaBoletoHibrido; }

bool IsReturnOccurrence(TZERuOccurrenceType kind)
{
    // 91 is the first Retorno entry, and the upper bound leaves out values with no description.
    // toeTipoOcorrenciaNenhum is excluded by name because its description, Tipo Ocorrencia Nenhum,
    // is entry 302, inside the Retorno run. So 91 and 301 give true, 302 gives false, 303 gives
    // true again, and 90 gives false.
    return kind >= 91 && kind < OccurrenceTypeCount && kind != toeTipoOcorrenciaNenhum;
}

// Decided by name rather than by range: the settlement descriptions are spread through the table,
// at entries 205 to 211, 121, 125, 298, 314 and 316, so no single value range could pick them out.
bool IsLiquidationOccurrence(TZERuOccurrenceType kind)
{
    // Twelve kinds give true; every other value, including remittance commands,
    // toeTipoOcorrenciaNenhum and out-of-range values, falls to default.
    switch (kind) {
    case toeRetornoLiquidado:
    // Settlement after a write-off or without registration also counts, so a caller may see a
    // liquidation for a title it has already closed or never sent.
    case toeRetornoLiquidadoAposBaixaOuNaoRegistro:
    case toeRetornoLiquidadoEmCartorio:
    case toeRetornoLiquidadoOnLine:
    // Partial settlement and settlement of the remaining balance count as liquidations too; a
    // caller that must tell full payment apart has to test toeRetornoLiquidadoParcialmente itself.
    case toeRetornoLiquidadoParcialmente:
    case toeRetornoLiquidadoPorConta:
    case toeRetornoLiquidadoSaldoRestante:
    case toeRetornoLiquidadoSemRegistro:
    // Settlement of a discounted title and conditional settlement at a notary's office with the
    // debtor's own cheque also count, although their names start with Liquidacao rather than
    // Liquidado.
    case toeRetornoLiquidacaoDeTituloDescontado:
    case toeRetornoLiquidacaoEmCondicionalEmCartorioComChequeDoProprioDevedor:
    // These two write-off kinds are included because their descriptions say the write-off came
    // from settlement; other Baixa kinds, such as Retorno Baixado or Retorno Baixa Simples, give
    // false.
    case toeRetornoBaixaLiquidadoEdital:
    case toeRetornoBaixaPorTerSidoLiquidado:
        return true;
    // Kinds that reverse a settlement, such as toeRetornoEstornoLiquidacaoOnLine and Retorno
    // Estorno Baixa Liquidacao, are not listed and give false, as do tariff and protest kinds.
    default:
        return false;
    }
}

} // namespace zedmar
