/*
 * Turns a database server or client error code into a message in Portuguese for the user. The
 * server's own text is added as a detail when there is one. Codes that mean the same thing to the
 * user share one message. Codes with no message of their own get a general refusal that shows the
 * number.
 */
#include "platform/data/ServerErrors.h"

namespace zedmar::data {

namespace {

QString explanation(int code)
{
    // Codes 2002 to 2013 are connection failures: the server cannot be reached, cannot be found,
    // or dropped the connection. Codes 1216, 1217, 1451 and 1452 are foreign-key refusals, split
    // by whether the record is referenced by others or refers to a missing one. Codes 1205 and
    // 1213 come from lock waits and conflicts with another terminal, so those messages suggest
    // trying again.
    switch (code) {
    case 2013: // lost connection during a query
        return QStringLiteral("A conexão com o servidor do banco de dados caiu durante a operação. Verifique a rede e se o servidor está ligado, e tente novamente.");
    case 2006: // server has gone away
        return QStringLiteral("O servidor do banco de dados encerrou a conexão. Verifique a rede e se o servidor está ligado, e tente novamente.");
    case 2002:
    case 2003:
        return QStringLiteral("Não foi possível conectar ao servidor do banco de dados. Verifique se o servidor está ligado e se o endereço e a porta estão corretos.");
    case 2005:
        return QStringLiteral("O endereço do servidor do banco de dados não foi encontrado na rede.");
    case 1045:
        return QStringLiteral("O servidor do banco de dados recusou o usuário ou a senha.");
    case 1049:
        return QStringLiteral("O banco de dados não existe no servidor.");
    case 1040:
        return QStringLiteral("O servidor do banco de dados atingiu o limite de conexões. Tente novamente em instantes.");
    case 1062:
    case 1586:
        return QStringLiteral("Já existe um registro com este valor, que não pode se repetir.");
    case 1451:
    case 1217:
        return QStringLiteral("O registro não pode ser excluído nem ter o código alterado: há outros registros ligados a ele.");
    case 1452:
    case 1216:
        return QStringLiteral("O registro indica outro registro que não existe.");
    case 1406:
        return QStringLiteral("Um valor é longo demais para o seu campo.");
    case 1264:
        return QStringLiteral("Um valor numérico está fora dos limites do seu campo.");
    case 1213:
        return QStringLiteral("A operação foi desfeita por um conflito com outro terminal que gravava os mesmos registros. Tente novamente.");
    case 1205:
        return QStringLiteral("Outro terminal está gravando estes registros há muito tempo. Tente novamente em instantes.");
    case 1146:
        return QStringLiteral("Uma tabela usada não existe no banco de dados.");
    case 1054:
        return QStringLiteral("Uma coluna usada não existe no banco de dados.");
    case 1064:
        return QStringLiteral("O banco de dados não entendeu o comando enviado.");
    case 1021:
    case 1114:
        return QStringLiteral("O servidor do banco de dados está sem espaço para gravar.");
    default:
        // For example, code 1234 gives "O banco de dados recusou a operação (erro 1234)."
        return QStringLiteral("O banco de dados recusou a operação (erro %1).").arg(code);
    }
}

} // namespace

QString serverErrorMessage(int code, const QString& original)
{
    const QString text = explanation(code);
    // For example, code 1062 with server text gives the duplicate-value message, a blank line,
    // "Detalhe: " and that text. An empty server text gives the message alone.
    return original.isEmpty() ? text : text + QStringLiteral("\n\nDetalhe: ") + original;
}

} // namespace zedmar::data
