#pragma once
// The incoming invoice form's own NF-e component takes the settings the outgoing desk keeps:
// the program INI (Zedmar.ini, sections WebService and Geral) and the certificate of `config`,
// its password from the protected secret store. A stored TLS 1.0 or 1.1 (or an SSL choice) is
// handed to the component as TLS 1.2: the component always verifies the peer.

#include <QString>

class TADOConnection;
class TConfiguracoesNFe;

namespace zedmar::importacao {

/// The DANFE margins in millimetres (`NFSup`, `NFInf`, `NFEsq`, `NFDir`); a key missing or not
/// a number keeps the desk's default.
struct MargensDanfe {
    double superior = 8, inferior = 8, esquerda = 6, direita = 5.1;
};

/// Applies the INI at `arquivoIni` and the certificate of `config` to `cfg`; nothing (false)
/// when the INI does not exist. The fixed time-out (10 s), 20 attempts and 3 s between them
/// apply whatever the INI holds. A certificate password still in `config.SENHA` is moved into
/// the secret store and erased from the table.
bool configuraNFe(TADOConnection& conn, TConfiguracoesNFe& cfg, const QString& arquivoIni, MargensDanfe* margens = nullptr);

/// The program INI of the installation.
QString arquivoIniDoPrograma();

} // namespace zedmar::importacao
