// XML library: libxml2's entry points, as the XML readers call them.
//
// The readers reach libxml2 through this table alone, so which build of the
// library they use (the system's shared one, or one linked into the module)
// is settled here and in xmllib/CMakeLists.txt. The declarations and types
// come from libxml2's own headers.
#pragma once

#include <libxml/SAX2.h>
#include <libxml/hash.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <string>

namespace trelvanic_xmllib {

struct LibXml {
  decltype(&::xmlInitParser) init_parser;
  decltype(&::xmlReadMemory) read_memory;
  decltype(&::xmlFreeDoc) free_doc;
  decltype(&::xmlHashScan) hash_scan;
  decltype(&::xmlGetExternalEntityLoader) get_external_entity_loader;
  decltype(&::xmlSetExternalEntityLoader) set_external_entity_loader;
  decltype(&::xmlSAXVersion) sax_version;
  decltype(&::xmlCreateMemoryParserCtxt) create_memory_parser_ctxt;
  decltype(&::xmlCreatePushParserCtxt) create_push_parser_ctxt;
  decltype(&::xmlCtxtUseOptions) ctxt_use_options;
  decltype(&::xmlParseDocument) parse_document;
  decltype(&::xmlParseChunk) parse_chunk;
  // Stops a parse from inside its callbacks (not libxml2's xmlStopParser,
  // which frees the input the parser still reads: libxml.cpp).
  decltype(&::xmlStopParser) stop_parser;
  decltype(&::xmlFreeParserCtxt) free_parser_ctxt;
  decltype(&::xmlSAX2GetLineNumber) sax2_get_line_number;
  decltype(&::xmlSAX2GetColumnNumber) sax2_get_column_number;
  // libxml2's allocator is a pair of variables holding function pointers.
  xmlMallocFunc* malloc_fn;
  xmlFreeFunc* free_fn;

  void* malloc(size_t bytes) const { return (*malloc_fn)(bytes); }
  void free(void* block) const { (*free_fn)(block); }
};

// libxml2's entry points with the parser initialised, or nullptr when the
// library cannot be used (`load_error` says why). Initialises the parser on
// the first call; safe to call from any thread.
[[nodiscard]] const LibXml* libxml();

// The library, for code that runs only once a reader has it (libxml2's
// callbacks, cleanup of what libxml2 made): call `libxml()` first.
[[nodiscard]] inline const LibXml& xml() { return *libxml(); }

// Why libxml2 cannot be used; empty when it can.
[[nodiscard]] const std::string& load_error();

}  // namespace trelvanic_xmllib
