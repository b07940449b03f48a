#pragma once
// How the media source checks the servers it reads over TLS, and what it found wrong: the HTTP
// source verifies certificates against a GTlsDatabase but only logs why it refused one, so the
// source is handed a database that delegates every lookup and verification to the real one
// (the system's store, or the extra authorities of JOV_CA_FILE instead) and keeps the flags of
// the last verification that failed. The graph reads them when the source fails. The database
// may be called on any thread; a verdict is read with an atomic load.
#include <gio/gio.h>
#include <gst/gst.h>

#include <optional>
#include <string>

#include "platform/media/GstHandles.h"

namespace plat {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using TlsDatabasePtr = std::unique_ptr<GTlsDatabase, GObjectUnref>;

// Gives the source (an HTTP source with a "tls-database" property) a recording database and
// answers it, or null for a source without that property or when no database is to be had.
TlsDatabasePtr SetUpServerVerification(GstElement* source);

// What the last failed verification of the database found wrong, in the user's words, with the
// locator (its password as "***"): "TLS: the certificate of https://host:port/... is not
// trusted: it is signed by an unknown authority"; nullopt when no verification failed.
std::optional<std::string> ServerVerificationFailure(GTlsDatabase* database, const std::string& locator);

// The words for the flags a verification returns ("signed by an unknown authority", "made
// for another host", ...), joined by "; ". Pure.
std::string DescribeCertificateFlags(GTlsCertificateFlags flags);

}  // namespace plat
