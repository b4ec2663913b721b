# vellumo_embed_directory(<source-dir> <output-cpp>)
# Placeholder until the sample embedding lands: an empty root directory.
function(vellumo_embed_directory source_dir output_cpp)
  file(WRITE ${output_cpp} "#include \"embedded_sample.hpp\"\nnamespace vellumo::cli {\nconst EmbeddedDir& sample_project() { static const EmbeddedDir root{\"\", {}}; return root; }\n}\n")
endfunction()
