# Wire models: the generator (tools/modelgen) turns schema/<domain>.schema into
# models_<domain>.hpp/.cpp and models.hpp under the build tree, at build time.
# Sets SKYHERD_GENERATED_SOURCES, SKYHERD_GENERATED_INCLUDE_DIRS and SKYHERD_GENERATED_DEPENDS.

add_executable(skyherd_modelgen ${CMAKE_CURRENT_LIST_DIR}/../../tools/modelgen/modelgen.cpp)

file(GLOB SKYHERD_MODEL_SCHEMAS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/schema/*.schema)
list(SORT SKYHERD_MODEL_SCHEMAS)
set(SKYHERD_MODELS_INCLUDE ${CMAKE_BINARY_DIR}/gen)
set(SKYHERD_MODELS_DIR ${SKYHERD_MODELS_INCLUDE}/apiv3)

set(SKYHERD_MODEL_OUTPUTS ${SKYHERD_MODELS_DIR}/models.hpp)
set(SKYHERD_GENERATED_SOURCES "")
foreach(schema IN LISTS SKYHERD_MODEL_SCHEMAS)
  get_filename_component(domain ${schema} NAME_WE)
  list(APPEND SKYHERD_MODEL_OUTPUTS ${SKYHERD_MODELS_DIR}/models_${domain}.hpp)
  list(APPEND SKYHERD_GENERATED_SOURCES ${SKYHERD_MODELS_DIR}/models_${domain}.cpp)
endforeach()
list(APPEND SKYHERD_MODEL_OUTPUTS ${SKYHERD_GENERATED_SOURCES})

add_custom_command(
  OUTPUT ${SKYHERD_MODEL_OUTPUTS}
  COMMAND skyherd_modelgen ${SKYHERD_MODELS_DIR} ${SKYHERD_MODEL_SCHEMAS}
  DEPENDS skyherd_modelgen ${SKYHERD_MODEL_SCHEMAS}
  COMMENT "Generating the wire models"
  VERBATIM)
add_custom_target(skyherd_models DEPENDS ${SKYHERD_MODEL_OUTPUTS})

set(SKYHERD_GENERATED_INCLUDE_DIRS ${SKYHERD_MODELS_INCLUDE})
set(SKYHERD_GENERATED_DEPENDS skyherd_models)
