// Réglages de l'enseignant pour la page des élèves. Modifiez ce fichier
// (à côté de index.html) avant de distribuer le dossier.
//   constantes : true pour montrer aux élèves les constantes du moteur et
//                les courbes du modèle dans le relevé ; false pour les cacher.
//                Seul ce fichier en décide : l'adresse de la page n'y peut rien.
/** @type {any} */ (window).ARDEMIX_REGLAGES = {
  constantes: false,
};
