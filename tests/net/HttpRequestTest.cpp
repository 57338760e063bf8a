#include <gtest/gtest.h>

#include "net/Base64.h"
#include "net/ConnectionReuse.h"
#include "net/HttpErrors.h"
#include "net/HttpRequest.h"
#include "net/HttpUrl.h"

namespace korvane {
namespace {

TEST(HttpUrl, SplitsTheTileAddress) {
  HttpUrl url = SplitUrl("http://cbk1.example.com/cbk?output=tile&panoid=ab%2Fc&x=3&y=1&zoom=3");
  EXPECT_EQ(url.Scheme, "http");
  EXPECT_EQ(url.Host, "cbk1.example.com");
  EXPECT_FALSE(url.HasPort());
  EXPECT_EQ(url.Target, "/cbk?output=tile&panoid=ab%2Fc&x=3&y=1&zoom=3");
}

TEST(HttpUrl, PortFragmentBackslashesAndMissingPath) {
  HttpUrl url = SplitUrl("HTTP://Host:8080\\a\\b?q=1#part");
  EXPECT_EQ(url.Host, "Host");
  EXPECT_EQ(url.Port, 8080);
  EXPECT_EQ(url.Target, "/a/b?q=1");
  EXPECT_EQ(SplitUrl("http://host").Target, "/");
  EXPECT_EQ(SplitUrl("http://host?x=1").Target, "/?x=1");
  EXPECT_EQ(SplitUrl("http://host:65535/").Port, 65535);
}

TEST(HttpUrl, RefusesWhatCouldSplitTheRequest) {
  for (const std::string& url :
       {std::string("http://h/a\r\nX-Injected: 1"), std::string("http://h/a\nb"),
        std::string("http://h/a b"), std::string("http://h/a\tb"), std::string("http://h/a\x7f"),
        std::string("http://h/a\0b", 12)}) {
    EXPECT_THROW(SplitUrl(url), HttpClientError) << url;
  }
}

TEST(HttpUrl, RefusesWhatIsNoHttpAddress) {
  for (const char* url : {"cbk0.example.com/cbk", "ftp://h/", "http:///x", "http://h:/",
                          "http://h:0/", "http://h:65536/", "http://h:8o/", "http://user:pw@h/"}) {
    EXPECT_THROW(SplitUrl(url), HttpClientError) << url;
  }
}

RequestHeaders BrowserLike() {
  RequestHeaders headers;
  headers.Referer = "http://maps.example.com/";
  headers.UserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)";
  headers.Connection = "Keep_Alive";
  return headers;
}

TEST(HttpRequest, PostCarriesItsTypeLengthAndBody) {
  const RequestHeaders headers = BrowserLike();
  const std::string body = R"({"mapType":"streetview"})";
  EXPECT_EQ(BuildPostRequest(headers, SplitUrl("https://t.example.com:4443/v1/s?key=K"), false,
                             "application/json", body),
            "POST /v1/s?key=K HTTP/1.1\r\n"
            "Host: t.example.com:4443\r\n"
            "Accept: text/html, */*\r\n"
            "Referer: http://maps.example.com/\r\n"
            "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)\r\n"
            "Connection: Keep_Alive\r\n"
            "Content-Type: application/json\r\n"
            "Content-Length: 24\r\n"
            "\r\n" +
                body);
  RequestHeaders proxied = headers;
  proxied.ProxyServer = "proxy";
  proxied.ProxyUsername = "u";
  const std::string viaProxy =
      BuildPostRequest(proxied, SplitUrl("http://t.example.com/v1/s"), true, "text/plain", "");
  EXPECT_EQ(viaProxy.rfind("POST http://t.example.com/v1/s HTTP/1.1\r\n", 0), 0u) << viaProxy;
  EXPECT_NE(viaProxy.find("Proxy-Authorization: Basic "), std::string::npos);
  EXPECT_NE(viaProxy.find("Content-Length: 0\r\n\r\n"), std::string::npos);
  EXPECT_THROW(BuildPostRequest(headers, SplitUrl("http://h/"), false, "", "x"), HttpClientError);
  EXPECT_THROW(BuildPostRequest(headers, SplitUrl("http://h/"), false, "a\r\nb", "x"),
               HttpClientError);
}

TEST(HttpRequest, DirectRequestBytesInOrder) {
  RequestHeaders headers = BrowserLike();
  headers.ExtraHeaders = {"Cookie: "};
  EXPECT_EQ(
      BuildGetRequest(headers, SplitUrl("http://cbk0.example.com/cbk?output=xml&ll=1,2"), false),
      "GET /cbk?output=xml&ll=1,2 HTTP/1.1\r\n"
      "Host: cbk0.example.com\r\n"
      "Accept: text/html, */*\r\n"
      "Referer: http://maps.example.com/\r\n"
      "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)\r\n"
      "Connection: Keep_Alive\r\n"
      "Cookie: \r\n"
      "\r\n");
}

TEST(HttpRequest, EmptyHeadersAreLeftOut) {
  RequestHeaders headers;
  headers.Accept.clear();
  EXPECT_EQ(BuildGetRequest(headers, SplitUrl("http://h:81/x"), false),
            "GET /x HTTP/1.1\r\nHost: h:81\r\n\r\n");
}

TEST(HttpRequest, ProxyGetsAbsoluteTargetAndCredentials) {
  RequestHeaders headers;
  headers.ProxyServer = "proxy";
  headers.ProxyPort = 3128;
  headers.ProxyUsername = "user";
  // An empty password still sends the user name and the colon.
  EXPECT_EQ(BuildGetRequest(headers, SplitUrl("http://cbk2.example.com/cbk?x=1"), true),
            "GET http://cbk2.example.com/cbk?x=1 HTTP/1.1\r\n"
            "Host: cbk2.example.com\r\n"
            "Accept: text/html, */*\r\n"
            "Proxy-Authorization: Basic dXNlcjo=\r\n"
            "\r\n");
  // A URL's own port must reach the proxy, or it would fetch from port 80.
  headers.ProxyUsername.clear();
  headers.ProxyPassword = "secret";
  EXPECT_EQ(BuildGetRequest(headers, SplitUrl("http://h:8080/a"), true),
            "GET http://h:8080/a HTTP/1.1\r\nHost: h:8080\r\nAccept: text/html, */*\r\n\r\n");
}

TEST(HttpRequest, HostCarriesAPortOnlyWhenItIsNotTheSchemesOwn) {
  struct Case {
    const char* url;
    const char* host;
  };
  const Case cases[] = {
      {"http://cbk0.example.com/cbk", "cbk0.example.com"},
      {"http://cbk0.example.com:80/cbk", "cbk0.example.com"},
      {"http://127.0.0.1:18461/cbk", "127.0.0.1:18461"},
      {"http://h:443/", "h:443"},
      {"https://tiles.example.com/t", "tiles.example.com"},
      {"https://tiles.example.com:443/t", "tiles.example.com"},
      {"HTTPS://tiles.example.com:8443/t", "tiles.example.com:8443"},
      {"https://h:80/", "h:80"},
  };
  RequestHeaders headers;
  headers.Accept.clear();
  for (const Case& c : cases) {
    const HttpUrl url = SplitUrl(c.url);
    const std::string line = std::string("Host: ") + c.host + "\r\n";
    EXPECT_EQ(BuildGetRequest(headers, url, false),
              "GET " + url.Target + " HTTP/1.1\r\n" + line + "\r\n")
        << c.url;
    // Through a proxy too: the proxy passes Host on to the server.
    EXPECT_NE(BuildGetRequest(headers, url, true).find(line), std::string::npos) << c.url;
  }
}

TEST(HttpRequest, NoProxyCredentialsWithoutProxy) {
  // Starts from full headers: on a default-made one, GCC 12 at -O2 takes the short-text
  // assignments below for reads of uninitialised memory (a false -Wmaybe-uninitialized).
  RequestHeaders headers = BrowserLike();
  headers.ProxyUsername = "user";
  headers.ProxyPassword = "pw";
  EXPECT_EQ(BuildGetRequest(headers, SplitUrl("http://h/"), false).find("Proxy-Authorization"),
            std::string::npos);
}

TEST(HttpRequest, RefusesLineBreaksInHeaderValues) {
  RequestHeaders headers = BrowserLike();
  headers.ExtraHeaders = {"Cookie: a=1\r\nX-Injected: 1"};
  EXPECT_THROW(BuildGetRequest(headers, SplitUrl("http://h/"), false), HttpClientError);
  headers = BrowserLike();
  headers.UserAgent += "\n";
  EXPECT_THROW(BuildGetRequest(headers, SplitUrl("http://h/"), false), HttpClientError);
}

TEST(Base64, StandardAlphabetWithPadding) {
  EXPECT_EQ(Base64Encode(""), "");
  EXPECT_EQ(Base64Encode("f"), "Zg==");
  EXPECT_EQ(Base64Encode("fo"), "Zm8=");
  EXPECT_EQ(Base64Encode("foo"), "Zm9v");
  EXPECT_EQ(Base64Encode("foobar"), "Zm9vYmFy");
  EXPECT_EQ(Base64Encode("\xff\xfe\xfd"), "//79");
  EXPECT_EQ(Base64Encode("Aladdin:open sesame"), "QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
}

TEST(ConnectionReuse, DirectOnlyForTheSameHostAndExplicitPort) {
  RequestHeaders direct;
  ConnectionTarget open{"cbk0.example.com", 80, false};
  // The service's URLs name no port: every request gets a new connection.
  EXPECT_FALSE(MayReuseConnection(open, SplitUrl("http://cbk0.example.com/a"), direct));
  EXPECT_TRUE(MayReuseConnection(open, SplitUrl("http://CBK0.example.com:80/a"), direct));
  EXPECT_FALSE(MayReuseConnection(open, SplitUrl("http://cbk0.example.com:81/a"), direct));
  EXPECT_FALSE(MayReuseConnection(open, SplitUrl("http://cbk1.example.com:80/a"), direct));
  EXPECT_FALSE(MayReuseConnection({"cbk0.example.com", 80, true},
                                  SplitUrl("http://cbk0.example.com:80/a"), direct));
}

TEST(ConnectionReuse, ProxyConnectionServesAnyHost) {
  RequestHeaders proxied;
  proxied.ProxyServer = "Proxy";
  proxied.ProxyPort = 3128;
  EXPECT_TRUE(MayReuseConnection({"proxy", 3128, true}, SplitUrl("http://a/"), proxied));
  EXPECT_TRUE(MayReuseConnection({"proxy", 3128, true}, SplitUrl("http://b:9/"), proxied));
  EXPECT_FALSE(MayReuseConnection({"proxy", 8080, true}, SplitUrl("http://a/"), proxied));
  EXPECT_FALSE(MayReuseConnection({"proxy", 3128, false}, SplitUrl("http://a/"), proxied));
}

TEST(HttpUrl, HttpsAddressesDefaultToPort443) {
  const HttpUrl url = SplitUrl("HTTPS://tiles.example.com/cbk?x=1");
  EXPECT_TRUE(url.IsHttps());
  EXPECT_FALSE(url.HasPort());
  EXPECT_EQ(url.EffectivePort(), 443);
  EXPECT_EQ(SplitUrl("https://h:8443/").EffectivePort(), 8443);
  EXPECT_FALSE(SplitUrl("http://h/").IsHttps());
  EXPECT_EQ(SplitUrl("http://h/").EffectivePort(), 80);
}

TEST(HttpRequest, ConnectRequestForATunnel) {
  RequestHeaders headers = BrowserLike();
  headers.ProxyServer = "proxy";
  EXPECT_EQ(BuildConnectRequest(headers, "tiles.example.com", 443),
            "CONNECT tiles.example.com:443 HTTP/1.1\r\nHost: tiles.example.com:443\r\n\r\n");
  headers.ProxyUsername = "Aladdin";
  headers.ProxyPassword = "open sesame";
  EXPECT_EQ(BuildConnectRequest(headers, "h", 8443),
            "CONNECT h:8443 HTTP/1.1\r\nHost: h:8443\r\n"
            "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n");
  // Inside the tunnel the request is the server's: no proxy credentials.
  EXPECT_EQ(BuildGetRequest(headers, SplitUrl("https://h/"), false).find("Proxy-Authorization"),
            std::string::npos);
}

TEST(ConnectionReuse, TlsSessionServesTheSameOriginUnderTheSameTrust) {
  RequestHeaders direct;
  direct.CAFile = "ca.pem";
  ConnectionTarget open;
  open.Host = "tiles.example.com";
  open.Port = 443;
  open.Tls = true;
  open.OriginHost = "tiles.example.com";
  open.OriginPort = 443;
  open.CaFile = "ca.pem";
  // Unlike plain http, the service's port-less addresses keep their session.
  EXPECT_TRUE(MayReuseConnection(open, SplitUrl("https://TILES.example.com/a"), direct));
  EXPECT_TRUE(MayReuseConnection(open, SplitUrl("https://tiles.example.com:443/a"), direct));
  EXPECT_FALSE(MayReuseConnection(open, SplitUrl("http://tiles.example.com:443/a"), direct));
  EXPECT_FALSE(MayReuseConnection(open, SplitUrl("https://tiles.example.com:8443/a"), direct));
  EXPECT_FALSE(MayReuseConnection(open, SplitUrl("https://other.example.com/a"), direct));
  RequestHeaders systemTrust;
  EXPECT_FALSE(MayReuseConnection(open, SplitUrl("https://tiles.example.com/a"), systemTrust));

  RequestHeaders proxied = direct;
  proxied.ProxyServer = "proxy";
  proxied.ProxyPort = 3128;
  ConnectionTarget tunnel = open;
  tunnel.ViaProxy = true;
  tunnel.Host = "proxy";
  tunnel.Port = 3128;
  EXPECT_TRUE(MayReuseConnection(tunnel, SplitUrl("https://tiles.example.com/b"), proxied));
  EXPECT_FALSE(MayReuseConnection(tunnel, SplitUrl("https://other.example.com/b"), proxied));
  EXPECT_FALSE(MayReuseConnection(tunnel, SplitUrl("http://tiles.example.com/b"), proxied));
  EXPECT_FALSE(MayReuseConnection(open, SplitUrl("https://tiles.example.com/b"), proxied));
  EXPECT_FALSE(MayReuseConnection(tunnel, SplitUrl("https://tiles.example.com/b"), direct));
}

}  // namespace
}  // namespace korvane
