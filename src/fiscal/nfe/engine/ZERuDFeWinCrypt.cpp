/*
 * Certificate back-end that loads PFX bytes through the OpenSSL base and reports failures with
 * this back-end's messages. Serial-number, store and selection sources are refused as not
 * supported. Hashing and verification reject RMD160 and treat the generic SHA digest as SHA-1
 * before delegating to the base.
 */
#include "fiscal/nfe/engine/ZERuDFeWinCrypt.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

TDFeWinCrypt::TDFeWinCrypt(TDFeSSL* owner) : TDFeOpenSSL(owner) {}

void TDFeWinCrypt::CarregarCertificadoDeDadosPFX()
{
    const QByteArray pfx = FpDFeSSL->DadosPFX();
    BIO* bio = BIO_new_mem_buf(pfx.constData(), int(pfx.size()));
    // The PFX is parsed here only to tell bad data from a wrong password; LoadPFXData parses it
    // again afterwards.
    PKCS12* p12 = d2i_PKCS12_bio(bio, nullptr);
    BIO_free(bio);
    if (!p12) {
        // The OpenSSL error queue is cleared before each throw so stale entries do not show up in
        // later calls.
        ERR_clear_error();
        throw EZERuDFeException(QStringLiteral("PFXDataToCertContextWinApi: DadosPFX informado não são válidos"));
    }
    const QByteArray password = FpDFeSSL->Senha().toUtf8();
    // PKCS#12 treats an absent password and an empty one differently, so an empty password is also
    // tried as null.
    const bool passwordOk = PKCS12_verify_mac(p12, password.constData(), int(password.size())) == 1
                            || (password.isEmpty() && PKCS12_verify_mac(p12, nullptr, 0) == 1);
    PKCS12_free(p12);
    if (!passwordOk) {
        ERR_clear_error();
        throw EZERuDFeException(QStringLiteral("PFXDataToCertContextWinApi: Senha informada está errada"));
    }
    // Loading counts as failed when no private key was found, even if the certificate itself
    // loaded.
    if (!LoadPFXData(pfx) || !key_) {
        ERR_clear_error();
        throw EZERuDFeException(QStringLiteral("PFXDataToCertContextWinApi: Falha ao localizar o Certificado com a Chave Privada."));
    }
}

void TDFeWinCrypt::CarregarCertificadoDeNumeroSerie()
{
    RefuseNotSupported(QStringLiteral("CarregarCertificadoDeNumeroSerie"));
}

QString TDFeWinCrypt::GetVersion()
{
    return QStringLiteral("crypt32.dll ") + VersionText();
}

QByteArray TDFeWinCrypt::CalcHash(QIODevice* stream, TSSLDgst digest, bool sign)
{
    // RMD160 is refused here before any delegation. The same mapping is applied in ValidarHash so
    // that hashing and verification agree.
    if (digest == TSSLDgst::dgstRMD160)
        throw EZERuDFeException(QStringLiteral("Digest ") + DgstToName(digest) + QStringLiteral(" não suportado em ") + ClassName());
    // The system's SHA digest is SHA-1.
    if (digest == TSSLDgst::dgstSHA)
        digest = TSSLDgst::dgstSHA1;
    return TDFeOpenSSL::CalcHash(stream, digest, sign);
}

bool TDFeWinCrypt::ValidarHash(QIODevice* stream, TSSLDgst digest, bool sign, const QByteArray& hash)
{
    if (digest == TSSLDgst::dgstRMD160)
        throw EZERuDFeException(QStringLiteral("Digest ") + DgstToName(digest) + QStringLiteral(" não suportado em ") + ClassName());
    if (digest == TSSLDgst::dgstSHA)
        digest = TSSLDgst::dgstSHA1;
    return TDFeOpenSSL::ValidarHash(stream, digest, sign, hash);
}

QString TDFeWinCrypt::SelecionarCertificado()
{
    RefuseNotSupported(QStringLiteral("SelecionarCertificado"));
}

void TDFeWinCrypt::LerCertificadosStore()
{
    RefuseNotSupported(QStringLiteral("LerCertificadosStore"));
}
