#include "xmllib/libxml.h"

namespace trelvanic_xmllib {

namespace {

// Stops a parse from inside one of its callbacks (a SAX event or the error
// handler), as xmlStopParser does, but without freeing the input: libxml2
// 2.9 goes on reading after the error handler returns (for "]]>" in text
// content it moves its cursor into the input it was reading), and
// xmlStopParser has freed that input by then. The state that ends every
// loop of the parser, and no more events, are enough; the input goes with
// the context.
void halt_parser(xmlParserCtxtPtr ctxt) {
  if (ctxt == nullptr) return;
  ctxt->errNo = XML_ERR_USER_STOP;
  ctxt->instate = XML_PARSER_EOF;
  ctxt->disableSAX = 1;
}

LibXml load() {
  LibXml api{
      .init_parser = &::xmlInitParser,
      .read_memory = &::xmlReadMemory,
      .free_doc = &::xmlFreeDoc,
      .hash_scan = &::xmlHashScan,
      .get_external_entity_loader = &::xmlGetExternalEntityLoader,
      .set_external_entity_loader = &::xmlSetExternalEntityLoader,
      .sax_version = &::xmlSAXVersion,
      .create_memory_parser_ctxt = &::xmlCreateMemoryParserCtxt,
      .create_push_parser_ctxt = &::xmlCreatePushParserCtxt,
      .ctxt_use_options = &::xmlCtxtUseOptions,
      .parse_document = &::xmlParseDocument,
      .parse_chunk = &::xmlParseChunk,
      .stop_parser = &halt_parser,
      .free_parser_ctxt = &::xmlFreeParserCtxt,
      .sax2_get_line_number = &::xmlSAX2GetLineNumber,
      .sax2_get_column_number = &::xmlSAX2GetColumnNumber,
      .malloc_fn = &::xmlMalloc,
      .free_fn = &::xmlFree,
  };
  // Once, before any thread parses: libxml2 sets up its global state here.
  api.init_parser();
  return api;
}

}  // namespace

// The library is linked, so it is always there; the null answer and the
// error text remain for builds that cannot offer it.
const LibXml* libxml() {
  static const LibXml api = load();
  return &api;
}

const std::string& load_error() {
  static const std::string none;
  return none;
}

}  // namespace trelvanic_xmllib
