set -e
vellumo-cli build project --sandbox -o page.html --base-json base.json --final-json final.json
echo "built: $(ls page.html)"
