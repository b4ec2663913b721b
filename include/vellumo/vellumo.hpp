#pragma once

// Vellumo as a library: everything a program that embeds it uses.
//
//   vellumo::parser::parse_document    TEXT source -> BASE AST (which keeps the source)
//   vellumo::inject::inject_sidecar    BASE AST + sidecar text -> FINAL AST
//   vellumo::render::load_render_inputs, vellumo::render::render_html
//                                      tree + files below a render root -> HTML page
//   vellumo::ast::to_json              a tree as its AST JSON text
//
// Failures are values: a vellumo::Result<T> holds the result or a
// vellumo::Error, whose report format_error_report writes.

#include "vellumo/ast/document.hpp"
#include "vellumo/ast/json_writer.hpp"
#include "vellumo/error.hpp"
#include "vellumo/inject.hpp"
#include "vellumo/parser.hpp"
#include "vellumo/render.hpp"
