#!/bin/sh
# The option library exports its class and the utility classes' special
# members, nothing else.
set -eu
symbols=$(nm -DC --defined-only "$1" | awk '{ $1 = ""; $2 = ""; sub(/^  /, ""); print }')
echo "$symbols"
unexpected=$(echo "$symbols" | grep -vE '^(Zolm_Tao_Cfg::|ZolmCommonUtils::(~?ZolmCommonUtils\(\)|operator=)|ZolmGlobalUtils::(~?ZolmGlobalUtils\(\)|operator=))' || true)
if [ -n "$unexpected" ]; then
  echo "unexpected exports:"; echo "$unexpected"; exit 1
fi
for name in 'Zolm_Tao_Cfg::TAO_init(char\*\*, char const\*' 'Zolm_Tao_Cfg::TAO_init(char\*\*, int,' \
            'Zolm_Tao_Cfg::isHalfSecurity' 'Zolm_Tao_Cfg::getparam' 'Zolm_Tao_Cfg::Initalize' \
            'Zolm_Tao_Cfg::getListenpara' 'ZolmGlobalUtils::operator='; do
  echo "$symbols" | grep -q "$name" || { echo "missing export: $name"; exit 1; }
done
