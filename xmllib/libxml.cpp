#include "xmllib/libxml.h"

#include <dlfcn.h>

#include <optional>

namespace trelvanic_xmllib {

namespace {

struct Loaded {
  std::optional<LibXml> api;
  std::string error;
};

template <class Fn>
bool resolve(void* library, const char* name, Fn& out, std::string& error) {
  void* symbol = ::dlsym(library, name);
  if (symbol == nullptr) {
    error = std::string("libxml2 has no ") + name;
    return false;
  }
  out = reinterpret_cast<Fn>(symbol);
  return true;
}

Loaded load() {
  Loaded loaded;
  // Kept open for the life of the process: libxml2's globals (the entity
  // loader, the parser's dictionaries) outlive any one read.
  void* library = ::dlopen(TRELVANIC_LIBXML2_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    loaded.error = std::string("cannot load libxml2 (" TRELVANIC_LIBXML2_SONAME "): ") + (why ? why : "unknown error");
    return loaded;
  }
  LibXml api{};
  std::string& error = loaded.error;
  const bool ok = resolve(library, "xmlInitParser", api.init_parser, error) &&
                  resolve(library, "xmlReadMemory", api.read_memory, error) &&
                  resolve(library, "xmlFreeDoc", api.free_doc, error) &&
                  resolve(library, "xmlHashScan", api.hash_scan, error) &&
                  resolve(library, "xmlGetExternalEntityLoader", api.get_external_entity_loader, error) &&
                  resolve(library, "xmlSetExternalEntityLoader", api.set_external_entity_loader, error) &&
                  resolve(library, "xmlSAXVersion", api.sax_version, error) &&
                  resolve(library, "xmlCreateMemoryParserCtxt", api.create_memory_parser_ctxt, error) &&
                  resolve(library, "xmlCreatePushParserCtxt", api.create_push_parser_ctxt, error) &&
                  resolve(library, "xmlCtxtUseOptions", api.ctxt_use_options, error) &&
                  resolve(library, "xmlParseDocument", api.parse_document, error) &&
                  resolve(library, "xmlParseChunk", api.parse_chunk, error) &&
                  resolve(library, "xmlStopParser", api.stop_parser, error) &&
                  resolve(library, "xmlFreeParserCtxt", api.free_parser_ctxt, error) &&
                  resolve(library, "xmlSAX2GetLineNumber", api.sax2_get_line_number, error) &&
                  resolve(library, "xmlSAX2GetColumnNumber", api.sax2_get_column_number, error) &&
                  resolve(library, "xmlMalloc", api.malloc_fn, error) &&
                  resolve(library, "xmlFree", api.free_fn, error);
  if (!ok) return loaded;
  // Once, before any thread parses: libxml2 sets up its global state here.
  api.init_parser();
  loaded.api = api;
  return loaded;
}

const Loaded& loaded() {
  static const Loaded instance = load();
  return instance;
}

}  // namespace

const LibXml* libxml() {
  const Loaded& l = loaded();
  return l.api ? &*l.api : nullptr;
}

const std::string& load_error() { return loaded().error; }

}  // namespace trelvanic_xmllib
